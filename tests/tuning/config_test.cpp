/*
 * Tests how the game gets its tuning at launch: a first-time and an every-time request go to a
 * server, and the answers change the tuning table, the stored preferences and a testing id. Some
 * tests hand responses straight to the handlers; the others run the whole launch against local
 * servers that answer, stall, hang up or refuse. Config and the tuning table are static, so
 * NextProcess stands for a restart that clears them while the preferences stay. Settings have to
 * be written before OnGameLaunch, which does its work once per process.
 */
#include "tuning/config.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <cstdint>
#include <string>

#include "launch_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/sdk/advertising_id.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"
#include "tuning/settings.h"
#include "tuning/tuning_tables.h"

namespace {

using KRSDK::Config;
using KRSDK::Fetcher;
using tuningtest::ConfigServerProcess;
using tuningtest::LaunchTest;
using tuningtest::Pki;

// F_GRAVITY is in both answers with different values, so the one in effect tells which was applied
// last. The ad jumps come from the first-time answer alone and the drag from the every-time answer
// alone.
const char* const kAnswers = R"({
  "default": {
    "krappfirsttime": {"res": {"s_id": "045", "i_first_ad_jumps": 5, "F_GRAVITY": 45}},
    "krappeverytime": {"res": {"s_id": "007", "f_drag": 0.3, "F_GRAVITY": 50}}
  }
})";

// A request that got no HTTP answer is reported with code 0, while an HTTP failure carries its own
// status.
const char* const kFirstTimeNetworkError =
    "There was an error trying to fetch dynamic config for first time. Error code is 0 with "
    "message NETWORK_ERROR.";
const char* const kEveryTimeNetworkError =
    "There was an error trying to fetch dynamic config for every time. Error code is 0 with "
    "message NETWORK_ERROR.";

int CountPath(const std::vector<std::string>& requests, const std::string& path) {
  int count = 0;
  for (const std::string& line : requests) {
    // rfind from position 0 tests just the start of the line, and the question mark keeps a longer
    // path with the same beginning from being counted.
    if (line.rfind("GET /" + path + "?", 0) == 0) ++count;
  }
  return count;
}

// ---- Handlers on their own --------------------------------------------------

class ConfigHandlerTest : public LaunchTest {};

TEST_F(ConfigHandlerTest, TestingIdJoinsEveryTimeThenFirstTimeGroupIds) {
  // The id is the text 888, then the every-time id, then the first-time id, read as a number: 007
  // and 045 give 888007045. A failed answer or one without an id counts as 000.
  struct Case {
    const char* why;
    Fetcher::Response first;
    Fetcher::Response every;
    int32_t testingId;
    const char* invalidText;  // text of the "Invalid attribution ID" error, if any
  };
  const Case cases[] = {
      {"both answered", Fetcher::Response(R"({"res":{"s_id":"045"}})"),
       Fetcher::Response(R"({"res":{"s_id":"007"}})"), 888007045, nullptr},
      {"every-time failed", Fetcher::Response(R"({"res":{"s_id":"045"}})"),
       Fetcher::Response(0, "NETWORK_ERROR"), 888000045, nullptr},
      {"first-time failed", Fetcher::Response(503, "HTTP/1.1 503 Service Unavailable ()"),
       Fetcher::Response(R"({"res":{"s_id":"007"}})"), 888007000, nullptr},
      {"answer without s_id", Fetcher::Response(R"({"res":{}})"),
       Fetcher::Response(R"({"res":{"s_id":"007"}})"), 888007000, nullptr},
      {"four-digit every-time id", Fetcher::Response(R"({"res":{"s_id":"045"}})"),
       Fetcher::Response(R"({"res":{"s_id":"1234"}})"), 0, "8881234045"},
      {"four-digit first-time id", Fetcher::Response(R"({"res":{"s_id":"0450"}})"),
       Fetcher::Response(R"({"res":{"s_id":"007"}})"), 0, "8880070450"},
      {"id that is not digits", Fetcher::Response(R"({"res":{"s_id":"04x"}})"),
       Fetcher::Response(R"({"res":{"s_id":"007"}})"), 0, "88800704x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The ids live in static state, so without this a case would start with those of the case
    // before it.
    Config::ResetForTests();
    rj::LogCapture log;
    Config::OnServerResponseForFirstTime(c.first);
    Config::OnServerResponseForEverytime(c.every);
    EXPECT_EQ(Config::NTESTING_ID(), c.testingId);
    const int invalid = log.CountContaining("Invalid attribution ID fetched from server : ");
    // The joined text has to appear in the error as it was built. 888, 1234 and 045 make
    // 8881234045, which is beyond the 2,147,483,647 an int32_t can hold, and the id stays 0.
    if (c.invalidText) {
      EXPECT_EQ(log.Count(std::string("Invalid attribution ID fetched from server : ") +
                          c.invalidText),
                1);
    } else {
      EXPECT_EQ(invalid, 0);
    }
  }
}

TEST_F(ConfigHandlerTest, FirstTimeAnswerIsRecordedEvenWhenItFailed) {
  Config::OnServerResponseForFirstTime(Fetcher::Response(R"({"res":{"s_id":"123"}})"));
  EXPECT_EQ(rj::Prefs().GetInt("KRSDK_FIRST_TIME", 0), 1);
  EXPECT_EQ(rj::Prefs().GetString("firstTimeId"), "123");

  rj::LogCapture log;
  // A failure replaces the stored 123 with 000 but leaves the first-time mark set, so the
  // first-time request counts as made whatever its result.
  Config::OnServerResponseForFirstTime(Fetcher::Response(404, "HTTP/1.1 404 Not Found (gone)"));
  EXPECT_EQ(log.Count("There was an error trying to fetch dynamic config for first time. Error "
                      "code is 404 with message HTTP/1.1 404 Not Found (gone)."),
            1);
  EXPECT_EQ(Config::firstTimeId(), "000");
  EXPECT_EQ(rj::Prefs().GetInt("KRSDK_FIRST_TIME", 0), 1);
  EXPECT_EQ(rj::Prefs().GetString("firstTimeId"), "000");

  // Removes the keys themselves, so the next launch counts as a first one again.
  Config::ResetAll();
  EXPECT_FALSE(rj::Prefs().HasKey("KRSDK_FIRST_TIME"));
  EXPECT_FALSE(rj::Prefs().HasKey("firstTimeId"));
}

TEST_F(ConfigHandlerTest, AdvertisingIdCallbackKeepsTheIdOrErrorId) {
  // With an id present the error text has no effect; without one the id becomes a fixed word,
  // whatever the flag says.
  Config::OnAdvertisingIDReceived(std::string("abc-1"), false, "ignored");
  EXPECT_EQ(Config::advertisingID(), "abc-1");
  Config::OnAdvertisingIDReceived(std::nullopt, true, "no id");
  EXPECT_EQ(Config::advertisingID(), "ERROR_ID");
}

// ---- The launch sequence against real servers -------------------------------

TEST_F(LaunchTest, FirstLaunchFetchesBothThenLaterLaunchesOnlyEveryTime) {
  ConfigServerProcess server(WriteAnswers(kAnswers));
  WriteSettings(server.BaseUrl(), Pki::Get().caFile);
  rj::LogCapture log;

  Config::OnGameLaunch();

  // The device id is empty because it arrives on a later frame, after the launch has sent its
  // requests.
  const std::string query = "?cv=V2&ai=com.test.rampjet&di=";
  EXPECT_EQ(log.Count("URL FETCH : " + server.BaseUrl() + "/krappfirsttime" + query), 1);
  EXPECT_EQ(log.Count("URL FETCH : " + server.BaseUrl() + "/krappeverytime" + query), 1);
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The order matters: the first-time request goes out first, so the every-time answer can
  // override its values.
  EXPECT_EQ(requests[0], "GET /krappfirsttime" + query + " -> 200");
  EXPECT_EQ(requests[1], "GET /krappeverytime" + query + " -> 200");

  EXPECT_EQ(Config::NTESTING_ID(), 888007045);
  EXPECT_EQ(static_cast<int64_t>(DVR::FIRST_AD_JUMPS), 5);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.3);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 50);  // the every-time answer comes last
  EXPECT_EQ(rj::Prefs().GetInt("KRSDK_FIRST_TIME", 0), 1);
  EXPECT_EQ(rj::Prefs().GetString("firstTimeId"), "045");

  // Running it again in the same process does nothing.
  Config::OnGameLaunch();
  EXPECT_EQ(server.Requests().size(), 2u);

  // The table falls back to its built-in values here, and the preferences written by the first
  // launch remain for the second.
  NextProcess();
  EXPECT_EQ(static_cast<int64_t>(DVR::FIRST_AD_JUMPS), 4);  // a fresh table holds defaults
  Config::OnGameLaunch();
  requests = server.Requests();
  // The server counts over both launches: one first-time request in all, and one every-time
  // request for each launch.
  EXPECT_EQ(CountPath(requests, "krappfirsttime"), 1);
  EXPECT_EQ(CountPath(requests, "krappeverytime"), 2);
  EXPECT_EQ(Config::firstTimeId(), "045");
  EXPECT_EQ(Config::NTESTING_ID(), 888007045);
  // Only the first-time answer set it; it came back from the store.
  EXPECT_EQ(static_cast<int64_t>(DVR::FIRST_AD_JUMPS), 5);
}

TEST_F(LaunchTest, FirstLaunchWithoutNetworkStillCountsAsDone) {
  // Nothing listens on this port, so both requests fail without an answer.
  const int closedPort = tuningtest::ClosedPort();
  WriteSettings("https://127.0.0.1:" + std::to_string(closedPort), Pki::Get().caFile);
  rj::LogCapture log;

  Config::OnGameLaunch();

  EXPECT_EQ(log.Count(kFirstTimeNetworkError), 1);
  EXPECT_EQ(log.Count(kEveryTimeNetworkError), 1);
  EXPECT_EQ(rj::Prefs().GetInt("KRSDK_FIRST_TIME", 0), 1);
  EXPECT_EQ(rj::Prefs().GetString("firstTimeId"), "000");
  // Both ids fall back to 000, which still makes a valid testing id.
  EXPECT_EQ(Config::NTESTING_ID(), 888000000);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);

  // The network is back: the next launch sends only the every-time request.
  ConfigServerProcess server(WriteAnswers(kAnswers));
  WriteSettings(server.BaseUrl(), Pki::Get().caFile);
  NextProcess();
  Config::OnGameLaunch();
  const std::vector<std::string> requests = server.Requests();
  EXPECT_EQ(CountPath(requests, "krappfirsttime"), 0);
  EXPECT_EQ(CountPath(requests, "krappeverytime"), 1);
  // The first-time id stays 000 even with the network back, since the failed attempt was recorded
  // as done and is not repeated.
  EXPECT_EQ(Config::NTESTING_ID(), 888007000);
}

TEST_F(LaunchTest, NetworkFailuresAreTriedThreeTimes) {
  tuningtest::HangUpServer hangUp;
  WriteSettings("https://127.0.0.1:" + std::to_string(hangUp.port()), Pki::Get().caFile);
  // Marks the first-time request as done, so a single fetch is made and the connections counted
  // below are all its tries.
  rj::Prefs().SetInt("KRSDK_FIRST_TIME", 1);
  rj::Prefs().SetString("firstTimeId", "045");
  rj::LogCapture log;

  Config::OnGameLaunch();

  EXPECT_EQ(hangUp.accepted(), 3);
  // The address is logged once per request and not once per try.
  EXPECT_EQ(log.CountContaining("URL FETCH : "), 1);
  EXPECT_EQ(log.Count(kEveryTimeNetworkError), 1);
  EXPECT_EQ(Config::NTESTING_ID(), 888000045);
}

TEST_F(LaunchTest, HttpErrorStatusIsDeliveredWithoutRetrying) {
  // The answers are for another application, so the server replies 404 to this one on both paths.
  ConfigServerProcess server(WriteAnswers(R"({"other.app": {"krappeverytime": {"res": {}}}})"));
  WriteSettings(server.BaseUrl(), Pki::Get().caFile);
  rj::LogCapture log;

  Config::OnGameLaunch();

  // Two requests for two fetches: a status code is an answer, so it is passed on at once. The text
  // of the body becomes part of the logged message, line break included.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(log.Count("There was an error trying to fetch dynamic config for first time. Error "
                      "code is 404 with message HTTP/1.1 404 Not Found (no answer for this "
                      "application and path\n)."),
            1);
  EXPECT_EQ(log.CountContaining("There was an error trying to fetch dynamic config for every time. "
                                "Error code is 404 with message "),
            1);
  EXPECT_EQ(Config::NTESTING_ID(), 888000000);
  EXPECT_EQ(rj::Prefs().GetString("firstTimeId"), "000");
}

// A server that holds the connection cannot hold the launch longer than the
// fetch deadline per request: each try gets at most what is left of it.
struct StallCase {
  const char* name;
  bool trickle;      // sends a byte every 0.5 s instead of nothing at all
  bool firstLaunch;  // two fetches instead of one
};

class StallingServerTest : public LaunchTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallingServerTest, LaunchWaitsNoLongerThanTheDeadlinePerFetch) {
  const StallCase& c = GetParam();
  // Both servers are optional so that just the one needed is started, and it lives until the test
  // ends.
  std::optional<tuningtest::SilentServer> silent;
  std::optional<tuningtest::TrickleServer> trickle;
  const int port = c.trickle ? trickle.emplace().port() : silent.emplace().port();
  // Each try alone could take 900 ms; three of them would be 2.7 s per fetch.
  WriteSettings("https://127.0.0.1:" + std::to_string(port), Pki::Get().caFile, 900, 900,
                "com.test.rampjet", /*fetchDeadlineMs=*/1000);
  // With the first-time mark set, the launch makes one fetch and its time limit is half as long.
  if (!c.firstLaunch) rj::Prefs().SetInt("KRSDK_FIRST_TIME", 1);
  rj::LogCapture log;

  const auto start = std::chrono::steady_clock::now();
  Config::OnGameLaunch();
  const auto elapsed = std::chrono::steady_clock::now() - start;

  const int fetches = c.firstLaunch ? 2 : 1;
  // The limit is 1.4 s for one fetch and 2.8 s for two: the deadline of 1,000 ms plus 400 ms of
  // slack for each. Three full tries per fetch would go past it.
  EXPECT_LT(elapsed, fetches * std::chrono::milliseconds(1000 + 400));
  EXPECT_EQ(log.Count(kEveryTimeNetworkError), 1);
  EXPECT_EQ(log.Count(kFirstTimeNetworkError), c.firstLaunch ? 1 : 0);
  // The tries are kept: the second one runs in what the first left over.
  EXPECT_EQ(log.CountContaining("Configuration fetch: try 2 of 3 failed"), fetches);
}

// The names come from the cases themselves, so a failing test shows which server and which kind of
// launch it was.
INSTANTIATE_TEST_SUITE_P(, StallingServerTest,
                         ::testing::Values(StallCase{"SilentFirst", false, true},
                                           StallCase{"SilentLater", false, false},
                                           StallCase{"TrickleFirst", true, true},
                                           StallCase{"TrickleLater", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, FailuresAnotherTryCannotMendAreNotRetried) {
  // A certificate from a CA nobody trusts: the handshake fails, no request is read.
  {
    // The client still trusts just the test CA, so this certificate does not verify.
    ConfigServerProcess server(WriteAnswers(kAnswers), /*trustedCert=*/false);
    WriteSettings(server.BaseUrl(), Pki::Get().caFile);
    rj::LogCapture log;
    Config::OnGameLaunch();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(log.Count(kFirstTimeNetworkError), 1);
    EXPECT_EQ(log.Count(kEveryTimeNetworkError), 1);
    EXPECT_EQ(log.CountContaining("Configuration fetch: the server's certificate or host name did "
                                  "not verify ("),
              2);
    // The handshake failure is logged once for each of the two requests, and no line about a
    // numbered try may appear, as the same certificate would fail again.
    EXPECT_EQ(log.CountContaining("Configuration fetch: try "), 0);
    EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);
  }
  // An answer over the size limit is read once per request and applies nothing.
  NextProcess();
  // The failed launch above has set the first-time mark, so the preferences are emptied to have
  // that request sent again.
  rj::Prefs().DeleteAll();
  {
    // Trailing spaces are valid after JSON, so the answer is sound apart from its size: over 2,000
    // bytes against a limit of 1,000. Its gravity of 45 must not show up.
    const std::string padding(2000, ' ');
    ConfigServerProcess server(WriteAnswers(R"({"default": {
        "krappfirsttime": "{\"res\": {\"F_GRAVITY\": 45}})" + padding + R"(",
        "krappeverytime": {"res": {"s_id": "007"}}}})"));
    WriteSettings(server.BaseUrl(), Pki::Get().caFile, 1000, 2000, "com.test.rampjet", 0,
                  /*maxAnswerBytes=*/1000);
    rj::LogCapture log;
    Config::OnGameLaunch();
    EXPECT_EQ(CountPath(server.Requests(), "krappfirsttime"), 1);
    EXPECT_EQ(log.Count("Configuration fetch: answer larger than 1000 bytes; not retried"), 1);
    EXPECT_EQ(log.Count(kFirstTimeNetworkError), 1);
    EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);
    // The oversized first-time answer counts as failed and gives 000, while the every-time request
    // still goes through and gives 007.
    EXPECT_EQ(Config::NTESTING_ID(), 888007000);
  }
}

TEST_F(LaunchTest, OnlyHttpsAddressesAreFetched) {
  // A plain HTTP server that would hand out a value if it were asked.
  httplib::Server plain;
  plain.Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"res": {"s_id": "123", "F_GRAVITY": 45}})", "application/json");
  });
  const int port = plain.bind_to_any_port("127.0.0.1");
  // The listening call blocks, so it needs a thread. The thread uses the server by reference and
  // has to be joined before the server goes out of scope.
  std::thread serving([&] { plain.listen_after_bind(); });
  // A stop that comes before the server runs would leave it listening for ever.
  while (!plain.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Atomic because the server's own threads add to it while the test reads it.
  std::atomic<int> asked{0};
  plain.set_logger([&](const httplib::Request&, const httplib::Response&) { asked.fetch_add(1); });
  const std::string hostPort = "127.0.0.1:" + std::to_string(port);

  // Covers a plain scheme in both letter cases, an address with no scheme and one with another
  // scheme.
  for (const std::string& address : {"http://" + hostPort, "HTTP://" + hostPort, hostPort,
                                    "ftp://" + hostPort}) {
    NextProcess();
    // Each address starts as a first launch with nothing stored, so that a missing first-time mark
    // afterwards belongs to this address.
    rj::Prefs().DeleteAll();
    WriteSettings(address, "");
    rj::LogCapture log;
    Config::OnGameLaunch();
    EXPECT_EQ(log.Count("Configuration server address \"" + address +
                        "\" refused: only https:// addresses are used, a plain http:// server "
                        "could not be checked; nothing is fetched and the stored and built-in "
                        "tuning stays in use"),
              1)
        << address;
    EXPECT_EQ(log.CountContaining("URL FETCH"), 0) << address;
    EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60) << address;
    // Nothing was sent, so the first-time request is still to come.
    EXPECT_FALSE(rj::Prefs().HasKey("KRSDK_FIRST_TIME")) << address;
  }
  plain.stop();
  serving.join();
  // Proves from the server's side that nothing was sent, where the log check above proves it from
  // the client's.
  EXPECT_EQ(asked.load(), 0);
}

TEST_F(LaunchTest, NonJsonAnswerKeepsDefaults) {
  // The two answers fail in different ways: one is not JSON, the other is valid JSON with its
  // values outside "res". Neither the id 007 nor the gravity of 10 may be used.
  ConfigServerProcess server(WriteAnswers(R"({"default": {
      "krappfirsttime": "<html>oops</html>",
      "krappeverytime": {"s_id": "007", "F_GRAVITY": 10}}})"));
  WriteSettings(server.BaseUrl(), Pki::Get().caFile);
  rj::LogCapture log;

  Config::OnGameLaunch();

  EXPECT_EQ(log.CountContaining("There was an error trying to parse json \"<html>oops</html>\""),
            1);
  EXPECT_EQ(log.CountContaining("Result field \"res\" could not be found"), 1);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);
  EXPECT_EQ(Config::NTESTING_ID(), 888000000);
}

TEST_F(LaunchTest, WithoutSettingsAssetNothingHappens) {
  // A stored value that differs from the built-in 60, so a restore from the preferences would
  // show.
  rj::Prefs().SetString("DV_F_GRAVITY", "10");
  rj::LogCapture log;

  Config::OnGameLaunch();

  EXPECT_TRUE(Config::isSetup());
  EXPECT_FALSE(Config::settings().has_value());
  EXPECT_FALSE(DVR::IsConstructed());
  EXPECT_EQ(log.CountContaining("URL FETCH"), 0);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);
}

TEST_F(LaunchTest, WithoutTuningTableNothingIsRestoredOrFetched) {
  WriteSettings("https://127.0.0.1:" + std::to_string(tuningtest::ClosedPort()), "");
  rj::Prefs().SetString("DV_F_GRAVITY", "10");
  // The settings and a stored value are there, so it is the missing table alone that stops the
  // launch.
  TuningTables::Unregister("DVR");
  rj::LogCapture log;

  Config::OnGameLaunch();

  EXPECT_FALSE(DVR::IsConstructed());
  EXPECT_EQ(log.CountContaining("URL FETCH"), 0);
  // The mark stays unset, so the first-time request is still due once a table is registered.
  EXPECT_FALSE(rj::Prefs().HasKey("KRSDK_FIRST_TIME"));
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);
}

TEST_F(LaunchTest, UnreadableStoredValueDoesNotStopTheLaunch) {
  WriteSettings("https://127.0.0.1:" + std::to_string(tuningtest::ClosedPort()), "");
  // Text where a whole number is expected. It is logged, the built-in 1 stays in use, and the two
  // good values below are still restored.
  rj::Prefs().SetString("DV_I_CAMERA", "abc");
  rj::Prefs().SetString("DV_F_DRAG", "0.5");
  rj::Prefs().SetString("DV_F_GRAVITY", "70");
  rj::LogCapture log;

  Config::OnGameLaunch();

  EXPECT_EQ(log.CountContaining("DV_I_CAMERA"), 1);
  EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), 1);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.5);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 70);
  // Both requests are still made after the bad value.
  EXPECT_EQ(log.CountContaining("URL FETCH"), 2);
}

TEST_F(LaunchTest, RefusedAdvertisingIdSendsTheFixedDeviceIdAsWritten) {
  auto service = std::make_unique<rj::DesktopAdvertisingId>();
  service->SetRefuse(true, "limited");
  // Has to be in place before the launch, which asks this service for the id.
  rj::SetAdvertisingIdService(std::move(service));
  ConfigServerProcess server(WriteAnswers(kAnswers));
  WriteSettings(server.BaseUrl(), Pki::Get().caFile);
  rj::LogCapture log;

  Config::OnGameLaunch();

  // The ampersand and equals sign after the device id reach the server unescaped, so ua arrives as
  // a parameter of its own.
  const std::string query = "?cv=V2&ai=com.test.rampjet&di=00000000-0000-0000-0000-000000000001&ua=ANDROID";
  EXPECT_EQ(log.Count("URL FETCH : " + server.BaseUrl() + "/krappeverytime" + query), 1);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], "GET /krappeverytime" + query + " -> 200");

  // The refusal's callback comes on a later frame and only changes the id then.
  EXPECT_EQ(Config::advertisingID(), std::string(Config::REFUSED_ADVERTISING_ID));
  rj::Engine::Instance().RunFrames(1);
  EXPECT_EQ(Config::advertisingID(), "ERROR_ID");
}

TEST_F(LaunchTest, AdvertisingIdArrivesAfterTheRequestsAndIsEscapedWhenKnown) {
  ConfigServerProcess server(WriteAnswers(kAnswers));
  WriteSettings(server.BaseUrl(), Pki::Get().caFile);
  rj::LogCapture log;

  Config::OnGameLaunch();
  EXPECT_EQ(log.Count("URL FETCH : " + server.BaseUrl() +
                      "/krappeverytime?cv=V2&ai=com.test.rampjet&di="),
            1);
  EXPECT_EQ(Config::advertisingID(), "");
  // One frame delivers the id. The requests have already gone out without it, and it serves a
  // later launch.
  rj::Engine::Instance().RunFrames(1);
  auto* desktop = dynamic_cast<rj::DesktopAdvertisingId*>(&rj::AdvertisingId());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(Config::advertisingID(), desktop->Identifier());

  // A platform id that looks like more parameters stays one value.
  NextProcess();
  // Given before the launch, so this time the requests carry it. The ampersand becomes %26, the
  // equals sign %3D and the space %20, which keeps the server from seeing a second parameter.
  Config::OnAdvertisingIDReceived(std::string("id&ua=IOS x"), true, "");
  log.Clear();
  Config::OnGameLaunch();
  EXPECT_EQ(log.Count("URL FETCH : " + server.BaseUrl() +
                      "/krappeverytime?cv=V2&ai=com.test.rampjet&di=id%26ua%3DIOS%20x"),
            1);
}

TEST_F(LaunchTest, RunTimeOverridesReplaceTheAssetsServerAndCa) {
  ConfigServerProcess server(WriteAnswers(kAnswers));
  // The asset names a closed port and a CA file that does not exist, so using either of them would
  // make the fetches fail.
  WriteSettings("https://127.0.0.1:" + std::to_string(tuningtest::ClosedPort()), "/nonexistent.pem");
  // The trailing slash is dropped when the address is taken over, as the last check of this test
  // shows.
  KRSDK::Settings::OverrideHostAddress(server.BaseUrl() + "/");
  KRSDK::Settings::OverrideCaFile(Pki::Get().caFile);

  Config::OnGameLaunch();

  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Config::NTESTING_ID(), 888007045);
  ASSERT_TRUE(Config::settings().has_value());
  EXPECT_EQ(Config::settings()->HostAddress(), server.BaseUrl());
}

TEST_F(LaunchTest, LaunchHookRunsOnceAfterTheFirstSceneLoad) {
  WriteSettings("https://127.0.0.1:" + std::to_string(tuningtest::ClosedPort()), "");
  rj::SceneManager::RegisterScene("LoadingScreen", [](rj::Scene&) {});
  rj::SceneManager::RegisterScene("MainGame", [](rj::Scene&) {});
  // Installing the hook does not launch anything yet; the first scene load does.
  Config::InstallLaunchHook();
  rj::LogCapture log;

  EXPECT_FALSE(Config::isSetup());
  rj::SceneManager::LoadScene("LoadingScreen");
  // The frame lets the requested scene load take effect, and the hook runs with it.
  rj::Engine::Instance().RunFrames(1);
  EXPECT_TRUE(Config::isSetup());
  EXPECT_EQ(log.CountContaining("URL FETCH"), 2);

  rj::SceneManager::LoadScene("MainGame");
  rj::Engine::Instance().RunFrames(1);
  // Still the two requests of the first load, so changing scenes does not fetch again.
  EXPECT_EQ(log.CountContaining("URL FETCH"), 2);
}

}  // namespace
