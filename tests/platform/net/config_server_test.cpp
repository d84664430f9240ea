/*
 * Tests the table that picks an answer by application and request name, and the HTTPS server that
 * serves such a table. The table tests parse JSON text directly. Most server tests write an
 * answers file, start a server on it with a certificate from the shared test PKI, and send
 * requests over loopback that trust that PKI's CA file. The request log is checked along with the
 * answers, because it shows what was served and when a bad file was reported. One load test holds
 * silent connections open beside real clients, and the last test covers starts that must fail.
 */
#include "config_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "answer_table.h"
#include "platform/net/http_client.h"
#include "platform/net/json_reader.h"
#include "test_pki.h"

namespace {

using configserver::AnswerTable;
using nettest::TestPki;

TEST(AnswerTableTest, AnswersByApplicationWithDefault) {
  std::optional<AnswerTable> table = AnswerTable::Parse(R"({
    "default": {"krappfirsttime": {"res": {"s_id": "001", "b": 1.0, "a": 1e5}},
                "krappeverytime": "not json, sent as it is"},
    "app.one": {"krappeverytime": {"res": {"s_id": "101"}}}
  })");
  ASSERT_TRUE(table);
  // An application without an entry gets the default. The answer loses its spaces but keeps the
  // order of its members and the spelling of its numbers: b stays before a, and 1.0 does not
  // become 1.
  EXPECT_EQ(table->Find("unknown.app", "krappfirsttime"), R"({"res":{"s_id":"001","b":1.0,"a":1e5}})");
  // A string in the file is sent as its bare content, without the quotes. An empty application
  // name falls back to the default as well.
  EXPECT_EQ(table->Find("", "krappeverytime"), "not json, sent as it is");
  EXPECT_EQ(table->Find("app.one", "krappeverytime"), R"({"res":{"s_id":"101"}})");
  // An application's entry replaces the default as a whole.
  EXPECT_EQ(table->Find("app.one", "krappfirsttime"), std::nullopt);
  // Names are matched without a leading slash.
  EXPECT_EQ(table->Find("unknown.app", "/krappfirsttime"), std::nullopt);

  std::optional<AnswerTable> noDefault = AnswerTable::Parse(R"({"app.one": {}})");
  ASSERT_TRUE(noDefault);
  EXPECT_EQ(noDefault->Find("other", "krappfirsttime"), std::nullopt);
}

TEST(AnswerTableTest, RejectsFilesOfTheWrongShape) {
  // In turn: no text at all, a list at the top, a default that is not an object, and JSON that
  // breaks off. Each has to fill in the error as well as fail.
  for (const char* text : {"", "[1]", R"({"default": 5})", R"({"default": {"krappfirsttime": )"}) {
    std::string error;
    EXPECT_FALSE(AnswerTable::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ConfigServerTest, ServesNumberTextsAndOrderOverHttpsAndLogsEachRequest) {
  // The numbers are chosen to show any detour through a floating-point value, which could turn
  // 0.150 into 0.15 or 1e5 into 100000.
  std::string answers = nettest::WriteTempFile(
      "server-answers.json",
      R"({"default": {"krappeverytime": {"res": {"s_id": "007", "F_GRAVITY": 60, "F_DRAG": 0.150, "I_X": 1e5}}}})");
  nettest::RunningServer server(TestPki::Get().good, answers);
  rj::HttpRequestOptions options;
  // The server's certificate comes from the test CA, so the client has to be given that CA to
  // accept it.
  options.caFile = TestPki::Get().caFile;
  // The device id of a refused advertising-id request carries a further parameter.
  std::string query = "/krappeverytime?cv=V2&ai=some.app&di=00000000-0000-0000-0000-000000000001&ua=ANDROID";
  rj::HttpResult r = rj::HttpGet(server.Url(query), options);
  ASSERT_EQ(r.outcome, rj::HttpOutcome::Ok) << r.error;

  std::optional<rj::JsonValue> doc = rj::ParseJson(r.body);
  ASSERT_TRUE(doc);
  const auto& members = doc->Find("res")->Members();
  ASSERT_EQ(members.size(), 4u);
  // Position 0 is s_id, so these indexes also check that the members arrive in file order.
  EXPECT_EQ(members[1].first, "F_GRAVITY");
  EXPECT_EQ(members[1].second.NumberText(), "60");
  EXPECT_EQ(members[2].second.NumberText(), "0.150");
  EXPECT_EQ(members[3].second.NumberText(), "1e5");

  rj::HttpGet(server.Url("/elsewhere?x=1"), options);
  // A log line holds the method, the path with its full query, and the status, and a request that
  // finds no answer is logged too.
  EXPECT_EQ(server.WaitForLines(2), (std::vector<std::string>{"GET " + query + " -> 200", "GET /elsewhere?x=1 -> 404"}));
}

TEST(ConfigServerTest, PicksUpEditedAnswersAndKeepsTheLastGoodOnes) {
  std::string answers = nettest::WriteTempFile("live-answers.json",
                                               R"({"default": {"krappfirsttime": {"res": {"s_id": "001"}}}})");
  nettest::RunningServer server(TestPki::Get().good, answers);
  rj::HttpRequestOptions options;
  options.caFile = TestPki::Get().caFile;
  // Each call is a new request to the same running server, so a changed body can only come from
  // the edited file.
  auto fetch = [&] { return rj::HttpGet(server.Url("/krappfirsttime?cv=V2&ai=a&di=b"), options).body; };
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"001"}})");

  nettest::WriteTempFile("live-answers.json", R"({"default": {"krappfirsttime": {"res": {"s_id": "002"}}}})");
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"002"}})");

  // The text breaks off and cannot be parsed, so the answers from the last good file stay in use.
  // It is fetched twice to show that the second request does not report the problem again.
  nettest::WriteTempFile("live-answers.json", R"({"default": )");
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"002"}})");
  EXPECT_EQ(fetch(), R"({"res":{"s_id":"002"}})");
  int problems = 0;
  // Five lines: four requests and one report of the broken file. Each match adds 1 to the sum.
  for (const std::string& line : server.WaitForLines(5)) problems += line.find("keeping the previous answers") != std::string::npos;
  EXPECT_EQ(problems, 1);  // said once, not on every request
}

// Returns a connected TCP socket that the caller must close, or -1 after closing the one that
// failed. No TLS handshake follows, so to the server this is a client that says nothing.
int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Keeps `count` connections open that never send a byte; one the server drops
// is replaced at once, so the server always has `count` idle clients.
class IdleConnections {
 public:
  IdleConnections(int port, int count) {
    // The list is filled before the thread starts; from then on only the thread uses it, until the
    // destructor has joined it. That is why it needs no lock.
    for (int i = 0; i < count; ++i) fds_.push_back(ConnectLoopback(port));
    thread_ = std::thread([this, port] {
      while (!stop_.load()) {
        std::vector<pollfd> waits;
        for (int fd : fds_) waits.push_back({fd, POLLIN, 0});
        // The 20 ms limit lets the loop look at the stop flag again even when no connection
        // changes.
        if (::poll(waits.data(), waits.size(), 20) <= 0) continue;
        for (size_t i = 0; i < fds_.size(); ++i) {
          // These clients send nothing, so an event here is taken as the server ending the
          // connection. A hang-up is reported even though only POLLIN was asked for.
          if (waits[i].revents == 0) continue;
          ::close(fds_[i]);
          fds_[i] = ConnectLoopback(port);
          reopened_.fetch_add(1);
        }
      }
    });
  }
  ~IdleConnections() {
    // The thread has to end before the sockets are closed, or it could still be polling or
    // replacing them.
    stop_.store(true);
    thread_.join();
    for (int fd : fds_) ::close(fd);
  }
  int reopened() const { return reopened_.load(); }

 private:
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  // Atomic because the test reads the count while the thread is still adding to it.
  std::atomic<int> reopened_{0};
  std::thread thread_;
};

TEST(ConfigServerTest, IdleConnectionsNeverStarveRealRequests) {
  std::string answers = nettest::WriteTempFile("load-answers.json", R"({"default": {"krappeverytime": {"res": {"s_id": "007"}}}})");
  nettest::RunningServer server(TestPki::Get().good, answers);
  // Opened before the first real request and declared after the server, so these connections are
  // closed before the server goes away.
  IdleConnections idle(server.port(), 100);

  // The game's per-try limits.
  rj::HttpRequestOptions options;
  options.caFile = TestPki::Get().caFile;
  options.connectTimeoutMs = 2000;
  options.totalTimeoutMs = 3000;
  std::atomic<int> ok{0};
  std::atomic<long> slowestMs{0};
  std::vector<std::thread> clients;
  // Four clients with 250 requests each make the 1000 expected below.
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const rj::HttpResult r = rj::HttpGet(server.Url("/krappeverytime?cv=V2&ai=a&di=b"), options);
        const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start).count();
        // The whole body is compared, so an answer that is cut short or mixed up does not count.
        if (r.outcome == rj::HttpOutcome::Ok && r.body == R"({"res":{"s_id":"007"}})") ok.fetch_add(1);
        long seen = slowestMs.load();
        // Keeps the highest time across the threads. A failed exchange loads the current value
        // into seen: with 12 ms against a seen 8, if another thread has just stored 15, seen
        // becomes 15 and the loop ends.
        while (ms > seen && !slowestMs.compare_exchange_weak(seen, ms)) {}
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(ok.load(), 1000);
  // A request that had to wait for a free thread or a place in the accept
  // queue takes a second or more (the first SYN retry comes after 1 s); a
  // served one takes milliseconds.
  EXPECT_LT(slowestMs.load(), 1000);
  // And the server lets go of connections that say nothing, within seconds.
  for (int i = 0; i < 300 && idle.reopened() < 100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(idle.reopened(), 100);
}

TEST(ConfigServerTest, AnswersCarryTheHeadersABrowserNeeds) {
  std::string answers = nettest::WriteTempFile("cors-answers.json", R"({"default": {"krappeverytime": {"res": {"s_id": "007"}}}})");
  nettest::RunningServer server(TestPki::Get().good, answers);
  httplib::SSLClient client("127.0.0.1", server.port());
  client.set_ca_cert_path(TestPki::Get().caFile.c_str());
  const httplib::Headers fromPage = {{"Origin", "https://game.example"}};
  // The unknown path is included because a browser withholds any cross-origin answer without this
  // header from the page, an error as much as a good one.
  for (const char* path : {"/krappeverytime?ai=a", "/krappfirsttime?ai=a", "/elsewhere"}) {
    httplib::Result got = client.Get(path, fromPage);
    ASSERT_TRUE(got) << path;
    EXPECT_EQ(got->get_header_value("Access-Control-Allow-Origin"), "*") << path;
  }
  // Browsers send such an OPTIONS request ahead of some cross-origin calls and go on only if the
  // answer allows the method. A 204 carries no body.
  httplib::Result preflight = client.Options("/krappeverytime?ai=a", fromPage);
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("GET"), std::string::npos);
}

TEST(ConfigServerTest, StartFailsOnMissingAnswersOrCertificate) {
  const TestPki& pki = TestPki::Get();
  std::string answers = nettest::WriteTempFile("ok-answers.json", R"({"default": {}})");
  struct Case {
    const char* why;
    configserver::ServerOptions options;
  };
  // Each case has one wrong part and is otherwise valid. Port 0 lets the system pick a free port,
  // so a port in use cannot be the reason for a failure. The last case pairs the certificate with
  // a real key that does not belong to it.
  const Case cases[] = {
      {"no answers file", {"127.0.0.1", 0, pki.good.cert, pki.good.key, pki.dir + "/absent.json"}},
      {"no certificate", {"127.0.0.1", 0, pki.dir + "/absent.pem", pki.good.key, answers}},
      {"key of another certificate", {"127.0.0.1", 0, pki.good.cert, pki.otherCa.key, answers}},
  };
  for (const Case& c : cases) {
    // The log lines are dropped here; a failed start has to report through its return value and
    // the error text.
    configserver::ConfigServer server(c.options, [](const std::string&) {});
    std::string error;
    EXPECT_FALSE(server.Start(&error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

}  // namespace
