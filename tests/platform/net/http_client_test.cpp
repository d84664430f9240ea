/*
 * Runs the blocking and the asynchronous GET against real TLS servers on the loopback and checks
 * outcome, status, body, error text and failure kind together. Most tests start a RunningServer
 * with one of the TestPki certificates and the answers in kAnswers, then fetch from it with the
 * options WithTestCa builds. Where a redirect or a body of chosen size is needed, the test runs
 * its own httplib server on a thread, which has to be stopped and joined before the test ends.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "rampjet_test.h"
#include "test_pki.h"

namespace {

using nettest::RunningServer;
using nettest::TestPki;
using rj::HttpGet;
using rj::HttpOutcome;
using rj::HttpRequestOptions;

// Keyed by the request's `ai` value, then by path. `ai=x` has no entry here and gets the "default"
// one; `ai=first-only` has an entry without krappeverytime and gets a 404, not the default answer.
const char* const kAnswers = R"({
  "default": {"krappeverytime": {"res": {"s_id": "007", "F_DRAG": 0.25}}},
  "first-only": {"krappfirsttime": {"res": {"s_id": "001"}}}
})";
// The default krappeverytime answer as it arrives: without the spaces of kAnswers, members in the
// same order. Tests compare it byte for byte.
const char* const kDefaultBody = R"({"res":{"s_id":"007","F_DRAG":0.25}})";

// `totalMs` bounds the whole request. The connect limit stays at 2000 ms, so a smaller total, such
// as 300, runs out first.
HttpRequestOptions WithTestCa(int totalMs = 5000) {
  HttpRequestOptions options;
  options.caFile = TestPki::Get().caFile;
  options.connectTimeoutMs = 2000;
  options.totalTimeoutMs = totalMs;
  return options;
}

class HttpClientTest : public RampjetTest {
 protected:
  static std::string AnswersFile() { return nettest::WriteTempFile("client-answers.json", kAnswers); }
};

TEST_F(HttpClientTest, GetSucceedsWhenTheTestCaIsGiven) {
  RunningServer server(TestPki::Get().good, AnswersFile());
  // The good certificate names both the IP address and the DNS name, so the host check has to pass
  // for either form.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    rj::HttpResult r = HttpGet(server.Url("/krappeverytime?cv=V2&ai=x&di=y", host), WithTestCa());
    EXPECT_EQ(r.outcome, HttpOutcome::Ok) << host << ": " << r.error;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, kDefaultBody);
    EXPECT_EQ(r.error, "");
  }
}

TEST_F(HttpClientTest, UntrustedCertificatesAreNeverAccepted) {
  struct Case {
    const char* why;
    nettest::CertFiles cert;
    bool giveTestCa;
  };
  const TestPki& pki = TestPki::Get();
  const Case cases[] = {
      {"the system's trust store does not know the test CA", pki.good, false},
      {"signed by the test CA, but for another host", pki.wrongHost, true},
      {"for the right host, but from a CA nobody trusts", pki.otherCa, true},
  };
  for (const Case& c : cases) {
    RunningServer server(c.cert, AnswersFile());
    // Default options leave `caFile` unset, so the first case is judged by the system's trust
    // store alone.
    HttpRequestOptions options = c.giveTestCa ? WithTestCa() : HttpRequestOptions{};
    rj::HttpResult r = HttpGet(server.Url("/krappeverytime?cv=V2&ai=x&di=y"), options);
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError) << c.why;
    // The TLS handshake fails before any HTTP is exchanged, so there is no status to report.
    EXPECT_EQ(r.statusCode, 0) << c.why;
    EXPECT_EQ(r.body, "") << c.why;
    // The three cases fail for different reasons; only a word their messages share is looked for.
    EXPECT_NE(r.error.find("SSL"), std::string::npos) << c.why << ": " << r.error;
    EXPECT_EQ(r.failure, rj::HttpFailure::Certificate) << c.why;
    // Nothing reached the request handler.
    EXPECT_TRUE(server.Lines().empty()) << c.why;
  }
}

TEST_F(HttpClientTest, ErrorStatusIsAnHttpErrorWithItsStatusLineAndBody) {
  RunningServer server(TestPki::Get().good, AnswersFile());
  rj::HttpResult unknownPath = HttpGet(server.Url("/nothing"), WithTestCa());
  EXPECT_EQ(unknownPath.outcome, HttpOutcome::HttpError);
  EXPECT_EQ(unknownPath.statusCode, 404);
  // For an HTTP error the error text is the response's status line, not a transport message.
  EXPECT_EQ(unknownPath.error, "HTTP/1.1 404 Not Found");

  // An application with no every-time answer: the server's 404 carries a body.
  rj::HttpResult noAnswer = HttpGet(server.Url("/krappeverytime?cv=V2&ai=first-only&di=y"), WithTestCa());
  EXPECT_EQ(noAnswer.outcome, HttpOutcome::HttpError);
  EXPECT_EQ(noAnswer.statusCode, 404);
  EXPECT_EQ(noAnswer.body, "no answer for this application and path\n");
}

TEST_F(HttpClientTest, RedirectsAreNotFollowed) {
  const TestPki& pki = TestPki::Get();
  httplib::SSLServer server(pki.good.cert.c_str(), pki.good.key.c_str());
  ASSERT_TRUE(server.is_valid());
  server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target"); });
  server.Get("/target", [](const httplib::Request&, httplib::Response& res) { res.set_content("followed", "text/plain"); });
  // Binding before the thread starts makes the port known here.
  int port = server.bind_to_any_port("127.0.0.1");
  // Has to come before the thread is created: a fatal assertion returns from the test, and
  // destroying a joinable std::thread ends the process.
  ASSERT_GT(port, 0);
  std::thread loop([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  rj::HttpResult r = HttpGet("https://127.0.0.1:" + std::to_string(port) + "/moved", WithTestCa());
  // listen_after_bind returns only once the server is stopped, so joining first would hang. Both
  // come before the checks.
  server.stop();
  loop.join();
  EXPECT_EQ(r.outcome, HttpOutcome::HttpError);
  EXPECT_EQ(r.statusCode, 302);
  EXPECT_NE(r.body, "followed");
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
  rj::HttpResult r = HttpGet("https://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/krappeverytime",
                             WithTestCa());
  EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
  EXPECT_EQ(r.statusCode, 0);
  EXPECT_NE(r.error, "");
  // A refused connection is told apart from a certificate failure, though both have the outcome
  // NetworkError.
  EXPECT_EQ(r.failure, rj::HttpFailure::Transient);
}

TEST_F(HttpClientTest, PlainHttpAndOtherSchemesAreRefusedUnsent) {
  // Something listens on the port, so a client that tried would be answered or reset.
  RunningServer server(TestPki::Get().good, AnswersFile());
  const std::string rest = "127.0.0.1:" + std::to_string(server.port()) + "/krappeverytime";
  // The last entry is the bare address, with no scheme at all.
  for (const std::string& url : {"http://" + rest, "HTTP://" + rest, "ftp://" + rest, rest}) {
    rj::HttpResult r = HttpGet(url, WithTestCa());
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError) << url;
    EXPECT_EQ(r.failure, rj::HttpFailure::Refused) << url;
    EXPECT_NE(r.error.find("only https:// addresses are fetched"), std::string::npos) << r.error;
  }
  // The scheme is matched without regard to case, so the capitals alone do not cause a refusal.
  EXPECT_EQ(HttpGet("HTTPS://" + rest + "?ai=x", WithTestCa()).outcome, HttpOutcome::Ok);
  EXPECT_EQ(server.WaitForLines(1).size(), 1u);
}

TEST_F(HttpClientTest, AnswerOverTheSizeLimitIsRefusedWithOrWithoutItsLength) {
  const TestPki& pki = TestPki::Get();
  httplib::SSLServer server(pki.good.cert.c_str(), pki.good.key.c_str());
  const std::string big(5000, 'x');
  server.Get("/sized", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/plain"); });
  // A chunked answer announces no length, so the client can only find it too large by counting
  // what arrives.
  server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
      if (offset >= big.size()) {
        sink.done();
        return true;
      }
      // Sends 100 bytes a call. 5000 is a multiple of 100, so the fiftieth call starts at 4900 and
      // ends exactly at the end of `big`; the next sees offset 5000 and finishes.
      return sink.write(big.data() + offset, 100);
    });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread loop([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  for (const char* path : {"/sized", "/chunked"}) {
    HttpRequestOptions options = WithTestCa();
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + path;
    // One byte less than the body. With 5000 below, the same body passes, so the limit itself is
    // still allowed.
    options.maxBodyBytes = 4999;
    rj::HttpResult over = HttpGet(url, options);
    EXPECT_EQ(over.outcome, HttpOutcome::NetworkError) << path;
    EXPECT_EQ(over.failure, rj::HttpFailure::TooLarge) << path;
    EXPECT_EQ(over.error, "answer larger than 4999 bytes") << path;
    // Bytes received before the limit was hit are not handed out as a partial body.
    EXPECT_EQ(over.body, "") << path;
    options.maxBodyBytes = 5000;
    EXPECT_EQ(HttpGet(url, options).body, big) << path;
  }
  server.stop();
  loop.join();
}

TEST_F(HttpClientTest, ServerThatNeverAnswersEndsAtTheTotalTimeout) {
  nettest::SilentServer silent;
  rj::HttpResult r = HttpGet("https://127.0.0.1:" + std::to_string(silent.port()) + "/krappeverytime",
                             WithTestCa(/*totalMs=*/300));
  EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
  // curl says "Operation timed out ..." or "SSL connection timeout", by the phase it was in.
  EXPECT_NE(r.error.find("time"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, AsyncGetDeliversTheSameResultWhenPolled) {
  RunningServer server(TestPki::Get().good, AnswersFile());
  rj::HttpRequestHandle handle = rj::HttpGetAsync(server.Url("/krappeverytime?cv=V2&ai=x&di=y"), WithTestCa());
  while (!handle.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(handle.result().outcome, HttpOutcome::Ok) << handle.result().error;
  EXPECT_EQ(handle.result().body, kDefaultBody);

  rj::HttpRequestHandle failing = rj::HttpGetAsync(server.Url("/nothing"), WithTestCa());
  // Wait() blocks until the request has ended and gives its result, so no polling is needed first.
  EXPECT_EQ(failing.Wait().statusCode, 404);
  EXPECT_TRUE(failing.isDone());
}

TEST_F(HttpClientTest, CancelledOrDroppedAsyncGetStopsAtOnce) {
  nettest::SilentServer silent;
  std::string url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/krappeverytime";
  // One clock covers both the cancelled and the dropped request.
  auto start = std::chrono::steady_clock::now();
  rj::HttpRequestHandle cancelled = rj::HttpGetAsync(url, WithTestCa(/*totalMs=*/60000));
  // The server never answers, so the request is still in flight when it is cancelled.
  EXPECT_FALSE(cancelled.isDone());
  cancelled.Cancel();
  EXPECT_EQ(cancelled.Wait().outcome, HttpOutcome::NetworkError);
  EXPECT_EQ(cancelled.result().error, "cancelled");
  {
    // Leaves scope while in flight, so the handle's destructor has to end the request.
    rj::HttpRequestHandle dropped = rj::HttpGetAsync(url, WithTestCa(/*totalMs=*/60000));
  }
  // Far below the 60 s limit: the waits were interrupted, not run out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
