#include "Config.h"
#include "DatabaseAddress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <QTemporaryDir>

using namespace TrackingService;

namespace {

CommandLineResult parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "courier-query-service");
  return parseCommandLine(int(arguments.size()), arguments.data());
}

TEST(Config, ListenAddresses) {
  using Listen = std::optional<std::pair<std::string, int>>;
  EXPECT_EQ(parseListen("127.0.0.1:8765"), Listen({"127.0.0.1", 8765}));
  EXPECT_EQ(parseListen("0.0.0.0:0"), Listen({"0.0.0.0", 0}));
  EXPECT_EQ(parseListen("localhost"), Listen({"localhost", 8765}));
  EXPECT_EQ(parseListen("[::1]:9000"), Listen({"::1", 9000}));
  EXPECT_EQ(parseListen("[::]"), Listen({"::", 8765}));
  for (const char* bad : {"", ":8765", "host:", "host:65536", "host:-1", "host:80x", "::1:8765",
                          "[::1", "[::1]:", "[::1]8765", "[]:80"}) {
    EXPECT_FALSE(parseListen(bad)) << bad;
  }
}

TEST(Config, FileSetsEveryKeyAndReadsPathsFromItsFolder) {
  Settings settings;
  const auto fault = applyConfigText(
      "# the service\r\n"
      "  Listen = [::1]:9000  \r\n"
      "\n"
      "Database=data/events.sqlite\n"
      "TokenFile=/etc/courier-query-service/tokens\n"
      "Threads=8\n",
      "/etc/cq.conf", "/etc", settings);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(settings.host, "::1");
  EXPECT_EQ(settings.port, 9000);
  EXPECT_EQ(settings.database, "/etc/data/events.sqlite");
  EXPECT_EQ(settings.tokenFile, "/etc/courier-query-service/tokens");
  EXPECT_EQ(settings.threads, 8);

  Settings postgresql;
  EXPECT_EQ(applyConfigText("Database=postgresql://db.example/events\nTokenFile=\n", "f", "/etc",
                            postgresql),
            "");
  EXPECT_EQ(postgresql.database, "postgresql://db.example/events");
  EXPECT_TRUE(postgresql.tokenFile.empty());  // an empty value keeps the default
}

TEST(Config, FileFaultsNameTheLine) {
  const struct {
    const char* text;
    const char* fault;
  } cases[] = {
      {"Listen=127.0.0.1:8765\nPort=1\n", "f.conf:2: unknown key \"Port\""},
      {"\n\nListen 127.0.0.1\n", "f.conf:3: expected Key=Value"},
      {"Listen=a:1\nListen=b:2\n", "f.conf:2: Listen is given twice"},
      {"Listen=127.0.0.1:http\n", "f.conf:1: bad Listen \"127.0.0.1:http\", expected ADDRESS:PORT"},
      {"Threads=0\n", "f.conf:1: bad Threads \"0\", expected 1..1024"},
      {"listen=127.0.0.1:1\n", "f.conf:1: unknown key \"listen\""},
  };
  for (const auto& c : cases) {
    Settings settings;
    EXPECT_EQ(applyConfigText(c.text, "f.conf", "/etc", settings), c.fault);
  }
}

TEST(Config, CommandLine) {
  const auto serve =
      parse({"--config", "my.conf", "--port", "0", "--database", "x.sqlite", "--token-file", "t",
             "--seed", "s.tsv", "--threads", "4", "--delay-ms", "200"});
  ASSERT_EQ(serve.fault, "");
  EXPECT_EQ(serve.commandLine.command, Command::Serve);
  EXPECT_EQ(serve.commandLine.configFile, "my.conf");
  EXPECT_EQ(serve.commandLine.port, 0);
  EXPECT_EQ(serve.commandLine.database, "x.sqlite");
  EXPECT_EQ(serve.commandLine.tokenFile, "t");
  EXPECT_EQ(serve.commandLine.seedFile, "s.tsv");
  EXPECT_EQ(serve.commandLine.threads, 4);
  EXPECT_EQ(serve.commandLine.delayMs, 200);

  const auto import = parse({"--database", "x.sqlite", "import", "events.csv"});
  ASSERT_EQ(import.fault, "");
  EXPECT_EQ(import.commandLine.command, Command::Import);
  EXPECT_EQ(import.commandLine.importFile, "events.csv");

  EXPECT_EQ(parse({"--port", "1", "--help"}).commandLine.command, Command::Help);

  const struct {
    std::vector<const char*> arguments;
    const char* fault;
  } faults[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--port"}, "--port needs a value"},
      {{"--port", "http"}, "bad port \"http\", expected 0..65535"},
      {{"--port", "65536"}, "bad port \"65536\""},
      {{"--listen", "::1:80"}, "bad address \"::1:80\""},
      {{"--threads", "1025"}, "bad thread count \"1025\""},
      {{"--delay-ms", "-1"}, "bad delay \"-1\", expected 0..3600000 ms"},
      {{"import", "a.tsv", "--delay-ms", "1"}, "--delay-ms is not an option of import"},
      {{"serve"}, "unexpected argument \"serve\""},
      {{"import"}, "import needs the FILE to import"},
      {{"import", "a.tsv", "b.tsv"}, "unexpected argument \"b.tsv\""},
      {{"import", "a.tsv", "--port", "1"}, "--port is not an option of import"},
  };
  for (const auto& c : faults) {
    EXPECT_EQ(parse(c.arguments).fault.substr(0, std::string(c.fault).size()), c.fault);
  }
}

TEST(Config, CommandLineOverridesTheFile) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("service.conf").toStdString();
  std::ofstream(file) << "Listen=0.0.0.0:9000\nDatabase=events.sqlite\nTokenFile=tokens\n";

  std::string fault;
  const auto fromFile = resolveSettings(parse({"--config", file.c_str()}).commandLine, fault);
  ASSERT_TRUE(fromFile) << fault;
  EXPECT_EQ(fromFile->host, "0.0.0.0");
  EXPECT_EQ(fromFile->port, 9000);
  EXPECT_EQ(fromFile->database, dir.filePath("events.sqlite").toStdString());
  EXPECT_EQ(fromFile->tokenFile, dir.filePath("tokens").toStdString());

  const auto overridden = resolveSettings(
      parse({"--config", file.c_str(), "--port", "0", "--database", "other.sqlite"}).commandLine,
      fault);
  ASSERT_TRUE(overridden) << fault;
  EXPECT_EQ(overridden->host, "0.0.0.0");
  EXPECT_EQ(overridden->port, 0);
  EXPECT_EQ(overridden->database, "other.sqlite");  // relative to the working folder

  const auto listen = resolveSettings(
      parse({"--config", file.c_str(), "--listen", "127.0.0.2:1", "--host", "127.0.0.3"})
          .commandLine,
      fault);
  ASSERT_TRUE(listen) << fault;
  EXPECT_EQ(listen->host, "127.0.0.3");
  EXPECT_EQ(listen->port, 1);

  EXPECT_FALSE(resolveSettings(
      parse({"--config", dir.filePath("missing.conf").toUtf8().constData()}).commandLine, fault));
  EXPECT_NE(fault.find("missing.conf: cannot read the file"), std::string::npos) << fault;
  EXPECT_FALSE(
      resolveSettings(parse({"--config", dir.path().toUtf8().constData()}).commandLine, fault));
  EXPECT_NE(fault.find("cannot read the file"), std::string::npos) << fault;
}

TEST(Config, DefaultDatabaseLivesInTheStateDirectory) {
  const char* saved = std::getenv("STATE_DIRECTORY");
  const std::string kept = saved ? saved : "";
  setenv("STATE_DIRECTORY", "/var/lib/cq:/var/lib/other", 1);
  EXPECT_EQ(defaultDatabase(), "/var/lib/cq/events.sqlite");
  unsetenv("STATE_DIRECTORY");
  EXPECT_EQ(defaultDatabase(), "/var/lib/courier-query-service/events.sqlite");
  if (saved) setenv("STATE_DIRECTORY", kept.c_str(), 1);
}

TEST(DatabaseAddress, SqliteFilesAndPostgresqlUris) {
  const auto file = parseDatabaseAddress("/var/lib/cq/events.sqlite");
  ASSERT_EQ(file.fault, "");
  EXPECT_EQ(file.address.kind, DatabaseAddress::Kind::Sqlite);
  EXPECT_EQ(file.address.description(), "SQLite database /var/lib/cq/events.sqlite");

  const auto uri = parseDatabaseAddress(
      "postgresql://cq:s%3Bcret@db1.example:5433/track?sslmode=require&application_name=cq");
  ASSERT_EQ(uri.fault, "");
  EXPECT_EQ(uri.address.kind, DatabaseAddress::Kind::Postgresql);
  const auto& parameters = uri.address.parameters;
  const auto value = [&](const std::string& keyword) {
    for (const auto& [k, v] : parameters)
      if (k == keyword) return v;
    return std::string("(unset)");
  };
  EXPECT_EQ(value("host"), "db1.example");
  EXPECT_EQ(value("port"), "5433");
  EXPECT_EQ(value("dbname"), "track");
  EXPECT_EQ(value("user"), "cq");
  EXPECT_EQ(value("password"), "s;cret");
  EXPECT_EQ(value("sslmode"), "require");
  const auto description = uri.address.description();
  EXPECT_EQ(description.find("cret"), std::string::npos) << description;
  EXPECT_NE(description.find("host=db1.example"), std::string::npos) << description;

  EXPECT_EQ(parseDatabaseAddress("postgres://").address.description(),
            "PostgreSQL database (libpq's defaults)");
  EXPECT_NE(
      parseDatabaseAddress("postgresql://h/d?nosuchkey=1").fault.find("bad PostgreSQL address"),
      std::string::npos);
  EXPECT_NE(parseDatabaseAddress(":memory:").fault.find("name a file"), std::string::npos);
  EXPECT_EQ(parseDatabaseAddress("").fault, "no database named");
}

}  // namespace
