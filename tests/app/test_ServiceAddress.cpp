// Where the program finds its service: the variable, real settings files in
// a desktop's folders made for each test, the default; and which addresses
// can be used at all.
#include "ServiceAddress.h"
#include "TempFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace {

using ServiceAddress::find;

TEST(ServiceAddressCheck, OnlyHttpOrHttpsWithAHostAndAUsablePort) {
  const struct {
    const char* address;
    const char* because;  // empty: usable
  } cases[] = {
      {"http://127.0.0.1:8765", ""},
      {"https://track.example", ""},
      {"HTTP://Track.Example:1/base/path", ""},
      {"http://[::1]:65535", ""},
      {"https://user:secret@track.example", ""},
      {"ht!tp://x", "不是 http 或 https 地址"},
      {"file:", "不是 http 或 https 地址"},
      {"file:///etc/passwd", "不是 http 或 https 地址"},
      {"ftp://track.example", "不是 http 或 https 地址"},
      {"127.0.0.1:8765", "不是 http 或 https 地址"},
      {"localhost:8765", "不是 http 或 https 地址"},
      {"http://", "缺少主机名"},
      {"http:///chaxun", "缺少主机名"},
      {"http:track.example", "缺少主机名"},
      {"http://track example", "主机名不正确"},
      {"http://a,b", "主机名不正确"},
      {"http://track.example:99999", "端口须是 1 到 65535 之间的数"},
      {"http://track.example:80x", "端口须是 1 到 65535 之间的数"},
      {"http://track.example:0", "端口须是 1 到 65535 之间的数"},
      {"http://track.example/?key=1", "不能含有“?”或“#”"},
      {"http://track.example#part", "不能含有“?”或“#”"},
  };
  for (const auto& [address, because] : cases)
    EXPECT_EQ(ServiceAddress::unusableBecause(address), because) << address;
}

TEST(ServiceAddressCheck, HostAndPortAsMessagesNameThem) {
  EXPECT_EQ(ServiceAddress::hostAndPort("http://127.0.0.1:8765"), "127.0.0.1:8765");
  EXPECT_EQ(ServiceAddress::hostAndPort("http://Track.Example/base"), "track.example:80");
  EXPECT_EQ(ServiceAddress::hostAndPort("https://track.example"), "track.example:443");
  EXPECT_EQ(ServiceAddress::hostAndPort("http://[::1]:9"), "[::1]:9");
}

// Each test has a home and two system folders of its own, and none of the
// variables of the machine it runs on.
class ServiceSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
    }
    ASSERT_TRUE(dir.isValid());
    qputenv("HOME", QFile::encodeName(path("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("home/.config")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("site") + ':' + path("vendor")));
    qunsetenv("COURIER_QUERY_SERVICE");
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      const auto saved = saved_.find(name);
      if (saved == saved_.end())
        qunsetenv(name);
      else
        qputenv(name, saved->second);
    }
  }

  QString path(const QString& relative) const { return dir.filePath(relative); }

  // Writes the settings file under the folder `root` (relative to the test's).
  QString write(const QString& root, const QByteArray& text) {
    return writeFile(path(root + "/courier-query/courier-query.conf"), text);
  }

  QTemporaryDir dir;

 private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                               "COURIER_QUERY_SERVICE"};
  std::map<const char*, QByteArray> saved_;
};

void expectService(const ServiceAddress::Service& service, const QString& base,
                   const QString& origin) {
  EXPECT_EQ(service.base, base);
  EXPECT_EQ(service.origin, origin);
  EXPECT_EQ(service.problem, "");
}

TEST_F(ServiceSettings, TheFilesInTheDesktopsOrder) {
  EXPECT_EQ(ServiceAddress::settingsFiles(),
            QStringList({path("home/.config/courier-query/courier-query.conf"),
                         path("site/courier-query/courier-query.conf"),
                         path("vendor/courier-query/courier-query.conf")}));
  // Folders that are not absolute do not count; without any, the defaults.
  qputenv("XDG_CONFIG_HOME", "relative/config");
  qputenv("XDG_CONFIG_DIRS", "relative:" + QFile::encodeName(path("site")) + "::");
  EXPECT_EQ(ServiceAddress::settingsFiles(),
            QStringList({path("home/.config/courier-query/courier-query.conf"),
                         path("site/courier-query/courier-query.conf")}));
  qunsetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_DIRS", "");
  EXPECT_EQ(ServiceAddress::settingsFiles(),
            QStringList({path("home/.config/courier-query/courier-query.conf"),
                         "/etc/xdg/courier-query/courier-query.conf"}));
}

TEST_F(ServiceSettings, TheVariableThenTheUsersFileThenTheSystemsInOrderThenTheDefault) {
  expectService(find(), "http://127.0.0.1:8765", "");
  const QString vendor = write("vendor", "Service=http://vendor.test:3\n");
  expectService(find(), "http://vendor.test:3", vendor);
  const QString site = write("site", "Service=http://site.test:2\n");
  expectService(find(), "http://site.test:2", site);
  const QString user = write("home/.config", "Service=http://user.test:1/\n");
  expectService(find(), "http://user.test:1", user);
  qputenv("COURIER_QUERY_SERVICE", " http://variable.test:4// ");
  expectService(find(), "http://variable.test:4", "COURIER_QUERY_SERVICE");
  qputenv("COURIER_QUERY_SERVICE", "  ");  // blank: as if not set
  expectService(find(), "http://user.test:1", user);
}

// The reader's own rules: comments, a section of its own for keys outside
// any, quotes, blanks around the value.
TEST_F(ServiceSettings, TheFileIsReadAsSettingsFilesAre) {
  const QString file = write("home/.config",
                             "; the tracking service of the shop\n"
                             "# set up in December\n"
                             "[General]\n"
                             "Service = \" https://track.example:8443/base/ \"\n");
  expectService(find(), "https://track.example:8443/base", file);
}

// A file that says nothing about the service leaves it to the next one.
TEST_F(ServiceSettings, AFileWithoutTheServiceLeavesItToTheNext) {
  const QString vendor = write("vendor", "Service=http://vendor.test:3\n");
  for (const QByteArray& text :
       {QByteArray(), QByteArray("Service=\n"), QByteArray("Service=   \n"),
        QByteArray("service=http://lower.case\n"), QByteArray("[Other]\nService=http://other\n")}) {
    SCOPED_TRACE(text.toStdString());
    write("home/.config", text);
    expectService(find(), "http://vendor.test:3", vendor);
  }
}

TEST_F(ServiceSettings, AnUnusableAddressStopsTheSearchAndSaysWhere) {
  write("vendor", "Service=http://vendor.test:3\n");
  const QString user = write("home/.config", "Service=http://user.test:99999\n");
  ServiceAddress::Service found = find();
  EXPECT_EQ(found.origin, user);
  EXPECT_EQ(found.problem,
            "查询服务地址“http://user.test:99999”无效：端口须是 1 到 65535 "
            "之间的数（设置文件 " +
                user + "）");
  qputenv("COURIER_QUERY_SERVICE", "ht!tp://x");
  found = find();
  EXPECT_EQ(found.origin, "COURIER_QUERY_SERVICE");
  EXPECT_EQ(
      found.problem,
      "查询服务地址“ht!tp://x”无效：不是 http 或 https 地址（环境变量 COURIER_QUERY_SERVICE）");
  // Commas are the reader's list separators; the address is named whole.
  qunsetenv("COURIER_QUERY_SERVICE");
  write("home/.config", "Service=http://a,b\n");
  EXPECT_TRUE(find().problem.startsWith("查询服务地址“http://a,b”无效：主机名不正确"))
      << find().problem.toStdString();
}

// A file the reader cannot make sense of still gives its Service= line when
// it has one; without one, it is reported rather than passed over, as it was
// evidently meant to say something.
TEST_F(ServiceSettings, AMalformedFileCountsOnlyWithAServiceLine) {
  write("vendor", "Service=http://vendor.test:3\n");
  QString user = write("home/.config", "a stray line\nService=http://user.test:1\n");
  expectService(find(), "http://user.test:1", user);
  user = write("home/.config", "Service http://user.test:1\n");
  EXPECT_EQ(find().problem, "设置文件 " + user + " 格式有误，读不出 Service= 项");
  user = write("home/.config", QByteArray("\xFF\xFE\x00garbage[[[\n", 13));
  EXPECT_EQ(find().problem, "设置文件 " + user + " 格式有误，读不出 Service= 项");
}

TEST_F(ServiceSettings, AFileThatCannotBeReadIsReported) {
  write("vendor", "Service=http://vendor.test:3\n");
  const QString user = path("home/.config/courier-query/courier-query.conf");
  ASSERT_TRUE(QDir().mkpath(user));  // a folder where the file should be
  EXPECT_EQ(find().problem, "无法读取设置文件 " + user);
}

QStringList everything(const QString& root) {
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries += it.next();
  entries.sort();
  return entries;
}

// Reading creates no file and no folder, and leaves the files as they were;
// an edited file counts at the next reading.
TEST_F(ServiceSettings, ReadingWritesNothingAndSeesEdits) {
  expectService(find(), "http://127.0.0.1:8765", "");
  EXPECT_EQ(everything(dir.path()), QStringList());
  const QString user = write("home/.config", "Service=http://user.test:1\n");
  const QStringList before = everything(dir.path());
  expectService(find(), "http://user.test:1", user);
  write("home/.config", "Service=http://edited.test:22\n");
  expectService(find(), "http://edited.test:22", user);
  EXPECT_EQ(everything(dir.path()), before);
  QFile file(user);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "Service=http://edited.test:22\n");
}

}  // namespace
