// A short scripted run of the real scenes, checked through the JSON-line files
// the SDK stand-ins write into the data folder: the consent report and SDK
// start-up at launch, the first round's session-recording marks and reports,
// an upgrade, and a paced interstitial.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/ads_frequency_manager.h"
#include "analytics/analytics_manager.h"
#include "analytics/session_recording_manager.h"
#include "core/game_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/app_events.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/game_analytics.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/session_recording.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"
#include "scenes/game_scenes.h"
#include "tuning/dvr.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SdkJournalFilesTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
    dir_ = DataFolder();
    rj::Application::SetPersistentDataPath(dir_.string());
  }

  /// The entries of a journal file as "call Name arg=value" / "event Name ...",
  /// with only the arguments named in `keep`.
  Lines Journal(const std::string& file, const std::vector<std::string>& keep = {}) const {
    Lines out;
    std::ifstream in(dir_ / file);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      std::string text = entry.contains("call") ? "call " + entry["call"].get<std::string>()
                                                : "event " + entry["event"].get<std::string>();
      for (const std::string& key : keep) {
        if (!entry["args"].contains(key)) continue;
        const nlohmann::json& v = entry["args"][key];
        text += " " + key + "=" + (v.is_string() ? v.get<std::string>() : v.dump());
      }
      out.push_back(text);
    }
    return out;
  }

  static bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) rj::Engine::Instance().RunFrames(1);
    return done();
  }

  /// Whether `wanted` appears in `lines` in this order (other lines may come between).
  static ::testing::AssertionResult InOrder(const Lines& lines, const Lines& wanted) {
    std::size_t at = 0;
    for (const std::string& line : lines)
      if (at < wanted.size() && line == wanted[at]) ++at;
    if (at == wanted.size()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "\"" << wanted[at] << "\" missing (in order) from:";
    for (const std::string& line : lines) failure << "\n  " << line;
    return failure;
  }

  /// Keeps the lines that start with `prefix`, in order.
  static Lines Only(const Lines& lines, const std::string& prefix) {
    Lines out;
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  fs::path dir_;
};

TEST_F(SdkJournalFilesTest, ScriptedFirstRoundLeavesTheExpectedEventsInOrder) {
  // A player who accepted the terms on the consent screen, not yet reported.
  rj::Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
  rj::Prefs().SetInt(SettingsSave::LOG_GDPR, 1);

  RegisterGameScenes();
  rj::SceneManager::LoadScene("LoadingScreen");
  ASSERT_TRUE(RunUntil([] { return rj::SceneManager::GetActiveScene().name() == "MainGame"; }));
  rj::Engine::Instance().RunFrames(2);
  ASSERT_NE(SessionRecordingManager::Instance(), nullptr);
  ASSERT_NE(AnalyticsManager::GetInstance(), nullptr);
  ASSERT_NE(AdManager::Instance(), nullptr);

  GameManager::Instance().StartGame();
  rj::Engine::Instance().RunFrames(3);
  GameManager::Instance().RoundComplete();
  ASSERT_NE(AdsFrequencyManager::Instance(), nullptr);
  EXPECT_EQ(AdsFrequencyManager::Instance()->playedLevels, 1);
  AnalyticsManager::GetInstance()->LogRampUpgradeEvent(1);
  // Round four, long after launch, with an interstitial loaded: the first one is due.
  ASSERT_TRUE(RunUntil([] { return AdManager::Instance()->InterstitialAvailable(); }));
  SettingsSave::GetInstance()->SetRoundsPlayed(4);
  AdManager::Instance()->timer = 41.0f;
  AdManager::ShowInterstitial();
  rj::Engine::Instance().RunFor(8.0);

  EXPECT_EQ(Only(Journal(rj::LocalSessionRecording::kJournalFile, {"name", "projectKey"}), "call "),
            (Lines{"call StartRecording projectKey=rj-reelcam-3f7a9c21d4e8", "call RecordEvent name=First Jump Start",
                   "call RecordEvent name=First Jump End", "call RecordEvent name=First Upgrade Purchase"}));

  // Other screens of the round (the reward panel) report too; these come in this order.
  EXPECT_TRUE(
      InOrder(Journal(rj::LocalGameAnalytics::kJournalFile, {"eventId"}),
              {"call Initialize", "call AddDesignEvent eventId=Player:Chose:AnalyticsOn",
               "call AddDesignEvent eventId=Player:AceeptedAllTerms",
               "call AddDesignEvent eventId=Player:Chose:Personalised", "call AddDesignEvent eventId=FirstRun",
               "call AddDesignEvent eventId=UpgradesDone:1", "call AddDesignEvent eventId=InterstitialShowed"}));

  EXPECT_TRUE(
      InOrder(Journal(rj::LocalAppEvents::kJournalFile, {"name", "ok"}),
              {"call Init ok=true", "call LogAppEvent name=PersonalizedAds ok=false",  // still starting
               "event InitComplete", "call ActivateApp ok=true", "call LogAppEvent name=FirstRun ok=true",
               "call LogAppEvent name=RampUpgrade ok=true", "call LogAppEvent name=InterstitialShowed ok=true"}));

  // Mediation: started with the stored consent, the start-up interstitial
  // shown and closed, then the next one asked for; the banner loads at the bottom.
  const Lines mediation = Journal(rj::LocalAdMediation::kJournalFile, {"appKey", "consent", "position"});
  EXPECT_TRUE(InOrder(mediation, {"call SetConsent consent=true", "call Init appKey=d3f1a92c",
                                  "event InterstitialAdReady", "call ShowInterstitial", "event InterstitialAdOpened",
                                  "event InterstitialAdClosed", "call LoadInterstitial"}));
  EXPECT_TRUE(InOrder(mediation, {"call Init appKey=d3f1a92c", "call LoadBanner position=BOTTOM"}));

  EXPECT_TRUE(InOrder(Only(Journal(rj::LocalAttribution::kJournalFile), "call "),
                      {"call GetInstance", "call OptIn", "call Connect"}));
}

}  // namespace
