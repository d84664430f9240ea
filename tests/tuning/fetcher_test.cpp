/*
 * Runs the fetcher against local servers and checks what its callbacks receive. The fixture gives
 * it a test CA and short timeouts. One test blocks until each answer is there, another steps
 * engine frames until the callback has run, and the last loads two scenes in turn to see that a
 * single instance stays alive. A response with errorCode -1 is a success whose message is the
 * body; other codes carry an error text.
 */
#include "tuning/fetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "launch_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/scene.h"

namespace {

using KRSDK::Fetcher;
using tuningtest::ConfigServerProcess;
using tuningtest::LaunchTest;
using tuningtest::Pki;

class FetcherTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    rj::HttpRequestOptions options;
    options.caFile = Pki::Get().caFile;
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 2000;
    // Set after the base set-up and before a test fetches, so requests trust the test CA and a
    // stalled one ends within two seconds.
    Fetcher::SetRequestOptions(options);
  }

  // Runs frames until `done` or about two seconds of real time have passed.
  static void RunFramesUntil(const std::function<bool()>& done) {
    // `done` is asked before each step, so nothing runs once it holds. 400 sleeps of 5 ms make the
    // two seconds, while the engine is told that 400/30, about 13 s, have passed.
    for (int i = 0; i < 400 && !done(); ++i) {
      rj::Engine::Instance().Step(1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

TEST_F(FetcherTest, BlockingFetchDeliversBodyOrHttpError) {
  ConfigServerProcess server(WriteAnswers(R"({"default": {"krappeverytime": {"res": {"s_id": "1"}}}})"));
  std::vector<Fetcher::Response> got;
  const auto keep = [&got](const Fetcher::Response& r) { got.push_back(r); };

  Fetcher::BlockingFetch(server.BaseUrl() + "/krappeverytime?cv=V2&ai=a&di=", keep);
  // The answers hold no krappfirsttime entry, so this request gets the 404.
  Fetcher::BlockingFetch(server.BaseUrl() + "/krappfirsttime?cv=V2&ai=a&di=", keep);

  // No frame is stepped here: both callbacks must have run before their calls returned. The
  // assertion also guards the indexing below.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].errorCode, -1);
  EXPECT_EQ(got[0].message, R"({"res":{"s_id":"1"}})");
  EXPECT_EQ(got[1].errorCode, 404);
  EXPECT_EQ(got[1].message, "HTTP/1.1 404 Not Found (no answer for this application and path\n)");
}

TEST_F(FetcherTest, FetchRunsAcrossFramesAndRetriesLikeTheBlockingOne) {
  ConfigServerProcess server(WriteAnswers(R"({"default": {"krappeverytime": {"res": {"s_id": "2"}}}})"));
  std::optional<Fetcher::Response> answer;
  Fetcher::Fetch(server.BaseUrl() + "/krappeverytime?cv=V2&ai=a&di=",
                 [&answer](const Fetcher::Response& r) { answer = r; });
  EXPECT_FALSE(answer.has_value());  // never inside the call
  RunFramesUntil([&] { return answer.has_value(); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->errorCode, -1);
  EXPECT_EQ(answer->message, R"({"res":{"s_id":"2"}})");

  tuningtest::HangUpServer hangUp;
  std::optional<Fetcher::Response> failure;
  Fetcher::Fetch("https://127.0.0.1:" + std::to_string(hangUp.port()) + "/krappeverytime",
                 [&failure](const Fetcher::Response& r) { failure = r; });
  RunFramesUntil([&] { return failure.has_value(); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->errorCode, 0);
  EXPECT_EQ(failure->message, "NETWORK_ERROR");
  // Three accepted connections for one reported failure: the attempts are used up before the
  // callback hears of it.
  EXPECT_EQ(hangUp.accepted(), 3);
}

TEST_F(FetcherTest, OneInstanceKeptAcrossSceneLoads) {
  rj::SceneManager::RegisterScene("A", [](rj::Scene&) {});
  rj::SceneManager::RegisterScene("B", [](rj::Scene&) {});
  rj::SceneManager::LoadScene("A");
  rj::Engine::Instance().RunFrames(1);

  Fetcher* first = Fetcher::SpawnInstanceIfNeeded();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "KRSDK SYSTEM OBJECT Fetcher");
  EXPECT_EQ(Fetcher::SpawnInstanceIfNeeded(), first);

  rj::SceneManager::LoadScene("B");
  rj::Engine::Instance().RunFrames(1);
  // The same pointer after the load shows that the instance outlived scene A and was not made
  // anew.
  EXPECT_EQ(Fetcher::SpawnInstanceIfNeeded(), first);
  EXPECT_EQ(rj::FindObjectsOfType<Fetcher>(true).size(), 1u);
}

}  // namespace
