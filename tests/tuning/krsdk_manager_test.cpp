/*
 * Puts the manager into test scenes and reads from a local attribution service what it sent. The
 * scenes create the manager as a component, so loading one and running a frame starts it; pausing
 * and resuming the application then drives further connects. The journal shows the order of the
 * calls, and the instance found under the settings' key counts the connects. A group id fetched
 * beforehand goes along as the sub-version.
 */
#include "tuning/krsdk_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/sdk/attribution.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"
#include "tuning/config.h"
#include "tuning/fetcher.h"

namespace {

using KRSDK::Config;
using KRSDK::KRSDKManager;

// The attribution key of the shipped KRSDKSettings asset.
constexpr const char* kKey = "rampjet-attribution-key";

class KRSDKManagerTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    // Taken after the base set-up. The pointer is only borrowed, so the tests never delete it.
    attribution_ = rj::LocalAttribution::Installed();
    ASSERT_NE(attribution_, nullptr);
    rj::SceneManager::RegisterScene("Boot", [](rj::Scene& scene) {
      scene.CreateObject("KRSDKManager").AddComponent<KRSDKManager>();
    });
    rj::SceneManager::RegisterScene("Next", [](rj::Scene& scene) {
      // A later scene that carries its own copy.
      scene.CreateObject("KRSDKManager").AddComponent<KRSDKManager>();
    });
  }

  // First-time group id 045, every-time 007: the testing id 888007045.
  static void FetchTestingId() {
    // Each answer supplies one half of the id: 888, then the every-time 007, then the first-time
    // 045. The zeros in front count, so the ids have to stay three-digit text until they are
    // joined.
    Config::OnServerResponseForFirstTime(KRSDK::Fetcher::Response(R"({"res": {"s_id": "045"}})"));
    Config::OnServerResponseForEverytime(KRSDK::Fetcher::Response(R"({"res": {"s_id": "007"}})"));
    ASSERT_EQ(Config::NTESTING_ID(), 888007045);
  }

  int Connects() const {
    auto* instance = attribution_->Find(kKey);
    // No instance under the key counts as zero connects, so this may be called before the manager
    // has started.
    return instance ? instance->connectCount() : 0;
  }

  rj::LocalAttribution* attribution_ = nullptr;
};

TEST_F(KRSDKManagerTest, ConnectsWithTheTestingIdBeforeTheFirstFrameAndOnEveryResume) {
  // Has to come before the scene load: the manager connects during its first frame and passes on
  // the id known by then.
  FetchTestingId();
  rj::SceneManager::LoadScene("Boot");
  rj::Engine::Instance().RunFrames(1);
  ASSERT_NE(KRSDKManager::Instance(), nullptr);
  ASSERT_NE(attribution_->Find(kKey), nullptr);
  // Two connects have happened, yet the list holds the id once.
  EXPECT_EQ(attribution_->Find(kKey)->appSubVersions(), (std::vector<std::string>{"888007045"}));
  // The runtime's start-up notification counts as a resume, then Start connects.
  EXPECT_EQ(Connects(), 2);
  const auto calls = attribution_->journal().CallNames();
  // Only the last three calls are compared, because the start-up resume has already put its own
  // into the journal. The sub-version must be appended before Connect to be part of it.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"GetInstance", "AppendAppSubVersion", "Connect"}));

  rj::Application::SetPaused(true);
  // Frames are run after each change of the pause state, before the connects are counted.
  rj::Engine::Instance().RunFrames(2);
  EXPECT_EQ(Connects(), 2) << "going into the background does not connect";
  rj::Application::SetPaused(false);
  rj::Engine::Instance().RunFrames(1);
  EXPECT_EQ(Connects(), 3);

  // Kept across loads; the next scene's copy removes itself without connecting.
  KRSDKManager* first = KRSDKManager::Instance();
  rj::SceneManager::LoadScene("Next");
  // After these frames the copy from "Next" must be gone: the pointer is still the first one, a
  // single manager is found and the count stays at 3.
  rj::Engine::Instance().RunFrames(3);
  EXPECT_EQ(KRSDKManager::Instance(), first);
  EXPECT_EQ(rj::FindObjectsOfType<KRSDKManager>().size(), 1u);
  EXPECT_EQ(Connects(), 3);
}

TEST_F(KRSDKManagerTest, SendsNamedEventsWithAndWithoutValue) {
  rj::SceneManager::LoadScene("Boot");
  rj::Engine::Instance().RunFrames(1);
  KRSDKManager::Instance()->sendEvent("level_up");
  KRSDKManager::Instance()->sendEvent("purchase", "9.99");
  const auto& journal = attribution_->journal();
  // Fatal, because the record read below is used without a null check.
  ASSERT_EQ(journal.CountEvents("EventSent"), 2);
  const rj::SdkRecord* last = journal.Last("EventSent");
  EXPECT_EQ(last->Text("key"), kKey);
  EXPECT_EQ(last->Text("name"), "purchase");
  EXPECT_EQ(last->Text("value"), "9.99");
  // "0" stands in the place of the testing id as long as no answer has come in, as here, where
  // FetchTestingId is not called.
  EXPECT_EQ(last->Text("subVersion"), "0") << "no configuration answer yet";
}

TEST_F(KRSDKManagerTest, WithoutSettingsAssetNothingReachesTheAttributionSdk) {
  const auto empty = std::filesystem::temp_directory_path() / "rampjet-krsdk-manager-no-assets";
  std::filesystem::create_directories(empty);
  // Must be set before the scene load, since the manager starts in the first frame. The folder is
  // empty, so there is no settings asset to take a key from.
  rj::Resources::SetAssetDirectory(empty.string());
  rj::SceneManager::LoadScene("Boot");
  rj::Engine::Instance().RunFrames(1);
  KRSDKManager::Instance()->sendEvent("level_up");
  rj::Application::SetPaused(true);
  rj::Engine::Instance().RunFrames(1);
  rj::Application::SetPaused(false);
  rj::Engine::Instance().RunFrames(1);
  // The event, the start-up and the resume together leave no record at all, not even a
  // GetInstance.
  EXPECT_TRUE(attribution_->journal().records().empty());
  std::filesystem::remove_all(empty);
}

}  // namespace
