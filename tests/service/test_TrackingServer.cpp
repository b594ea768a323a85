// The real handlers on a free loopback port, served from a thread of the
// test, with a real database (see TestDatabase.h).
#include "EventsBody.h"
#include "ImportFile.h"
#include "ResultPage.h"
#include "Storage.h"
#include "TestDatabase.h"
#include "TrackingServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TrackingService;

namespace {

constexpr const char* kData =
    "shunfeng\tSF1001\t2026-12-05 09:00\t广东省 深圳市南山区\t已揽收\n"
    "shunfeng\tSF1001\t2026-12-05 14:32\t上海市 浦东新区\t已签收，签收人：本人\n"
    "shunfeng\tSF1001\t2026-12-05 11:00\t上海转运中心\t已到达\n"
    "yuantong\tAB&123\t2026-12-01 08:00\t北京市\t已揽收\n"
    "yuantong\tYT 12 34\t2026-12-01 08:00\t北京市\t已揽收\n"
    "yuantong\tA+B#1%25\t2026-12-01 08:00\t北京市\t已揽收\n"
    "ems\t<b>1\t2026-12-01 08:00\t<script>x</script>\t\"签收\" & 'ok'\n";

constexpr const char* kToken = "s3rv1ce-t0ken-0f-a-sh0p";

class TrackingServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string fault;
    storage_ = Storage::open(database_.parsed(), fault);
    ASSERT_TRUE(storage_) << fault;
    std::istringstream in(kData);
    ImportReader reader(in, ImportFormat::Tsv);
    std::vector<ShipmentEvent> events;
    for (ShipmentEvent event; reader.next(event);) events.push_back(event);
    ASSERT_FALSE(reader.error());
    ASSERT_EQ(storage_->store(events).fault, "");

    const std::string tokenFile = database_.folder().toStdString() + "/tokens";
    std::ofstream(tokenFile) << kToken << "\n";
    chmod(tokenFile.c_str(), 0600);
    auto tokens = Tokens::read(tokenFile, fault);
    ASSERT_TRUE(tokens) << fault;
    tokens_ = *tokens;

    installHandlers(server_, *storage_, tokens_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    if (!thread_.joinable()) return;
    // stop() has no effect before the listen loop has begun.
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }

  // Sends targets exactly as written: the tests do their own percent-encoding.
  httplib::Client client() {
    httplib::Client http("127.0.0.1", port_);
    http.set_url_encode(false);
    return http;
  }
  httplib::Result get(const std::string& target) { return client().Get(target); }
  httplib::Result post(const std::string& body, const std::string& token = kToken) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return client().Post(std::string(kEventsPath), headers, body, "application/json");
  }

  // The text inside the result element, or nothing when there is none.
  static std::optional<std::string> resultElement(const std::string& page) {
    const std::string open = "<pre id=\"queryResult2\">";
    const auto start = page.find(open);
    if (start == std::string::npos) return std::nullopt;
    const auto end = page.find("</pre>", start);
    return page.substr(start + open.size(), end - start - open.size());
  }

  static QJsonObject json(const httplib::Result& result) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
  }

  // Declared in the order they are built; the server, whose threads use the
  // storage, goes first.
  TestDatabase database_;
  std::unique_ptr<Storage> storage_;
  Tokens tokens_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(TrackingServerTest, FoundShipmentListsEventsNewestFirstInUtf8Page) {
  const auto result = get("/chaxun?com=shunfeng&nu=SF1001");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(result->body.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_EQ(resultElement(result->body),
            "2026-12-05 14:32  上海市 浦东新区  已签收，签收人：本人\n"
            "2026-12-05 11:00  上海转运中心  已到达\n"
            "2026-12-05 09:00  广东省 深圳市南山区  已揽收");
  EXPECT_EQ(result->body.find(kResultElementId), result->body.rfind(kResultElementId));
}

TEST_F(TrackingServerTest, UnknownShipmentGetsPageWithoutResultElement) {
  for (const char* target : {"/chaxun?com=shunfeng&nu=SF1002", "/chaxun?com=yuantong&nu=SF1001",
                             "/chaxun?com=SHUNFENG&nu=SF1001", "/chaxun?com=shunfeng&nu=sf1001",
                             // an unescaped "&" splits the number
                             "/chaxun?com=yuantong&nu=AB&123"}) {
    const auto result = get(target);
    ASSERT_TRUE(result) << target;
    EXPECT_EQ(result->status, 200) << target;
    EXPECT_EQ(result->body.find(kResultElementId), std::string::npos) << target;
    EXPECT_NE(result->body.find("没有查到"), std::string::npos) << target;
  }
}

TEST_F(TrackingServerTest, PercentEncodedNumbersAreDecodedBeforeLookup) {
  const struct {
    const char* target;
    const char* number;
  } cases[] = {
      {"/chaxun?com=yuantong&nu=AB%26123", "AB&123"},
      {"/chaxun?com=yuantong&nu=YT%2012%2034", "YT 12 34"},
      {"/chaxun?com=yuantong&nu=YT+12+34", "YT 12 34"},  // form encoding of spaces
      {"/chaxun?com=yuantong&nu=A%2BB%231%2525", "A+B#1%25"},
      {"/chaxun?nu=AB%26123&com=yuan%74ong", "AB&123"},
  };
  for (const auto& c : cases) {
    const auto result = get(c.target);
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(result->status, 200) << c.target;
    EXPECT_EQ(resultElement(result->body), "2026-12-01 08:00  北京市  已揽收") << c.target;
    EXPECT_NE(result->body.find(escapeHtml(c.number)), std::string::npos) << c.target;
  }
}

TEST_F(TrackingServerTest, EscapesDataAndEchoedValues) {
  const auto found = get("/chaxun?com=ems&nu=%3Cb%3E1");
  ASSERT_TRUE(found);
  EXPECT_EQ(
      resultElement(found->body),
      "2026-12-01 08:00  &lt;script&gt;x&lt;/script&gt;  &quot;签收&quot; &amp; &#39;ok&#39;");
  EXPECT_NE(found->body.find("&lt;b&gt;1"), std::string::npos);
  EXPECT_EQ(found->body.find("<b>"), std::string::npos);

  const auto unknown = get("/chaxun?com=%22%3E%3Ci%3E&nu=%3C%2Fpre%3E%27");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 200);
  EXPECT_NE(unknown->body.find("&quot;&gt;&lt;i&gt;"), std::string::npos);
  EXPECT_NE(unknown->body.find("&lt;/pre&gt;&#39;"), std::string::npos);
  EXPECT_EQ(unknown->body.find("<i>"), std::string::npos);
}

TEST_F(TrackingServerTest, MalformedQueriesGet400) {
  const std::string longest(kMaxKeyBytes, '7');
  const char* targets[] = {
      "/chaxun",
      "/chaxun?nu=SF1001",
      "/chaxun?com=shunfeng",
      "/chaxun?com=&nu=SF1001",
      "/chaxun?com=shunfeng&nu=",
      "/chaxun?com=shunfeng&nu",
      "/chaxun?com=shunfeng&com=shunfeng&nu=SF1001",
      "/chaxun?com=shunfeng&nu=SF1001&nu=SF1001",
      "/chaxun?com=shunfeng&nu=SF1001%00",
      "/chaxun?com=shunfeng&nu=SF%091001",
      "/chaxun?com=shunfeng&nu=SF1001%0D%0A",
      "/chaxun?com=shunfeng%7F&nu=SF1001",
      "/chaxun?com=shunfeng&nu=%FF%FE",
      "/chaxun?com=shunfeng&nu=SF%zz1001",
      "/chaxun?com=shunfeng&nu=SF1001%4",
      "/chaxun?com=shunfeng&n%u=SF1001",
  };
  for (const char* target : targets) {
    const auto result = get(target);
    ASSERT_TRUE(result) << target;
    EXPECT_EQ(result->status, 400) << target;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8") << target;
  }
  EXPECT_EQ(get("/chaxun?com=shunfeng&nu=" + longest)->status, 200);
  EXPECT_EQ(get("/chaxun?com=shunfeng&nu=" + longest + "7")->status, 400);
  EXPECT_EQ(get("/chaxun?com=shunfeng&nu=" + std::string(9000, '7'))->status, 414);
}

TEST_F(TrackingServerTest, OtherPathsGet404AndOtherMethods405) {
  auto http = client();
  for (const char* path : {"/", "/chaxun/", "/CHAXUN?com=shunfeng&nu=SF1001", "/chaxun.html",
                           "/api/events/", "/healthz/x", "/api"}) {
    EXPECT_EQ(http.Get(path)->status, 404) << path;
  }
  EXPECT_EQ(http.Post("/other")->status, 404);
  for (const auto& result : {http.Get("/api/events"), http.Put("/api/events"),
                             http.Delete("/api/events"), http.Head("/api/events")}) {
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 405);
    EXPECT_EQ(result->get_header_value("Allow"), "POST");
  }
  EXPECT_EQ(http.Post("/healthz")->get_header_value("Allow"), "GET, HEAD");

  const std::string query = "/chaxun?com=shunfeng&nu=SF1001";
  for (const auto& result : {http.Post(query), http.Put(query), http.Delete(query),
                             http.Patch(query), http.Options(query)}) {
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 405);
    EXPECT_EQ(result->get_header_value("Allow"), "GET, HEAD");
  }
  const auto head = http.Head(query);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
}

// A few kilobytes cost more to compress than to send: every page goes out as
// it is, whatever the client accepts, and HEAD announces its length.
TEST_F(TrackingServerTest, PagesAreSentUncompressed) {
  auto http = client();
  http.set_decompress(false);
  const httplib::Headers acceptsAll = {{"Accept-Encoding", "br, gzip, deflate"}};
  const std::string found = "/chaxun?com=shunfeng&nu=SF1001";
  for (const std::string& target : {found, std::string("/chaxun?com=x"), std::string("/none")}) {
    const auto result = http.Get(target, acceptsAll);
    ASSERT_TRUE(result) << target;
    EXPECT_FALSE(result->has_header("Content-Encoding")) << target;
    EXPECT_NE(result->body.find("<meta charset=\"utf-8\">"), std::string::npos) << target;
    EXPECT_EQ(result->get_header_value("Content-Length"), std::to_string(result->body.size()));
  }
  const auto head = http.Head(found, acceptsAll);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(http.Get(found)->body.size()));
}

TEST_F(TrackingServerTest, PostedEventsAreCommittedAndAQuerySeesThemAtOnce) {
  const std::string query = "/chaxun?com=shunfeng&nu=SF1001";
  ASSERT_TRUE(get(query));  // the worker has read before the event arrives
  const std::string signedFor =
      R"([{"com":"shunfeng","nu":"SF1001","time":"2026-12-05 18:00","place":"上海市 浦东新区",)"
      R"("status":"已退回","id":"r-1"},)"
      R"({"com":"jd","nu":"JD 1&2","time":"2026-12-05 18:00","place":"北京市","status":"已揽收"}])";
  const auto posted = post(signedFor);
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 201);
  EXPECT_EQ(posted->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(json(posted), (QJsonObject{{"added", 2}, {"known", 0}}));

  const auto page = resultElement(get(query)->body);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->starts_with("2026-12-05 18:00  上海市 浦东新区  已退回\n")) << *page;
  EXPECT_EQ(resultElement(get("/chaxun?com=jd&nu=JD%201%262")->body),
            "2026-12-05 18:00  北京市  已揽收");

  // Sent again, as a client does when it missed the answer: nothing new.
  const auto again = post(signedFor);
  EXPECT_EQ(again->status, 201);
  EXPECT_EQ(json(again), (QJsonObject{{"added", 0}, {"known", 2}}));
  EXPECT_EQ(resultElement(get(query)->body), page);
}

TEST_F(TrackingServerTest, EventsNeedAValidBearerToken) {
  const std::string event =
      R"({"com":"jd","nu":"JD9","time":"2026-12-05 18:00","place":"北京市","status":"已揽收"})";
  auto http = client();
  const httplib::Headers wrong[] = {
      {},
      {{"Authorization", "Bearer wrong-token-of-some-length"}},
      {{"Authorization", std::string("Bearer ") + kToken + "x"}},
      {{"Authorization", std::string("Basic ") + kToken}},
      {{"Authorization", kToken}},
  };
  for (const auto& headers : wrong) {
    const auto result = http.Post(std::string(kEventsPath), headers, event, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(result->get_header_value("WWW-Authenticate"), "Bearer");
    EXPECT_TRUE(json(result)["error"].isString());
  }
  EXPECT_EQ(resultElement(get("/chaxun?com=jd&nu=JD9")->body), std::nullopt);
  EXPECT_EQ(post(event, std::string("bearer ") + kToken)->status, 401);  // "Bearer bearer …"
  EXPECT_EQ(post(event)->status, 201);
}

TEST_F(TrackingServerTest, BadBodiesGet400AndStoreNothing) {
  const struct {
    std::string body;
    int index;
    const char* field;
  } cases[] = {
      {"", -1, nullptr},
      {"{", -1, nullptr},
      {R"([{"com":"jd","nu":"JD9","time":"2026-12-05 18:00","place":"北京市","status":"已揽收"},)"
       R"({"com":"jd","nu":"JD9","time":"2026-12-05 25:00","place":"北京市","status":"派送中"}])",
       1, "time"},
      {R"({"com":"jd","nu":"JD9","time":"2026-12-05 18:00","place":"北京市"})", -1, "status"},
  };
  for (const auto& c : cases) {
    const auto result = post(c.body);
    ASSERT_TRUE(result) << c.body;
    EXPECT_EQ(result->status, 400) << c.body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    const auto answer = json(result);
    EXPECT_TRUE(answer["error"].isString()) << result->body;
    EXPECT_EQ(answer["index"].toInt(-1), c.index) << result->body;
    EXPECT_EQ(answer["field"].toString(), c.field ? c.field : "") << result->body;
  }
  EXPECT_EQ(resultElement(get("/chaxun?com=jd&nu=JD9")->body), std::nullopt);
}

TEST_F(TrackingServerTest, BodiesOverTheLimitGet413) {
  const std::string event =
      R"({"com":"jd","nu":"JD9","time":"2026-12-05 18:00","place":"北京市","status":"已揽收"})";
  const std::string atTheLimit = event + std::string(kMaxEventsBodyBytes - event.size(), ' ');
  EXPECT_EQ(post(atTheLimit)->status, 201);
  const auto over = post(atTheLimit + " ");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 413);
  EXPECT_EQ(over->get_header_value("Content-Type"), "application/json");
  EXPECT_NE(json(over)["error"].toString().indexOf("1048576"), -1) << over->body;
}

TEST_F(TrackingServerTest, HealthAndQueriesAnswer503WhileTheDatabaseDoesNot) {
  auto http = client();
  const auto healthy = http.Get(std::string(kHealthPath));
  ASSERT_TRUE(healthy);
  EXPECT_EQ(healthy->status, 200);
  EXPECT_EQ(healthy->body, "ok\n");
  EXPECT_EQ(http.Head(std::string(kHealthPath))->status, 200);

  ASSERT_TRUE(database_.run("DROP TABLE tracking_events"));
  const auto sick = http.Get(std::string(kHealthPath));
  EXPECT_EQ(sick->status, 503);
  const auto query = get("/chaxun?com=shunfeng&nu=SF1001");
  EXPECT_EQ(query->status, 503);
  EXPECT_EQ(query->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(query->body.find(kResultElementId), std::string::npos);
  const auto posted = post(
      R"({"com":"jd","nu":"JD9","time":"2026-12-05 18:00","place":"北京市","status":"已揽收"})");
  EXPECT_EQ(posted->status, 503);
  EXPECT_TRUE(json(posted)["error"].isString());
}

TEST(TrackingServerSocket, SendsWithoutDelayAndSharesNoPort) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  configureSocket(socket);
  const auto option = [socket](int level, int name) {
    int value = 0;
    socklen_t size = sizeof value;
    getsockopt(socket, level, name, &value, &size);
    return value != 0;
  };
  EXPECT_TRUE(option(IPPROTO_TCP, TCP_NODELAY));
  EXPECT_TRUE(option(SOL_SOCKET, SO_REUSEADDR));
  EXPECT_FALSE(option(SOL_SOCKET, SO_REUSEPORT));
  close(socket);
}

// A burst of clients connecting at once, before any is accepted: every one
// is let in, none waits for its connection's retry.
TEST(TrackingServerSocket, ListensWithALongBacklog) {
  httplib::Server server;
  const int port = bindServer(server, "127.0.0.1", 0);
  ASSERT_GT(port, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  constexpr int kClients = 40;
  std::vector<pollfd> clients;
  for (int i = 0; i < kClients; ++i) {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    clients.push_back({client, POLLOUT, 0});
  }
  int connected = 0;
  for (auto& client : clients) {
    if (poll(&client, 1, 500) == 1) {
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      connected += error == 0;
    }
    close(client.fd);
  }
  EXPECT_EQ(connected, kClients);
}

}  // namespace
