// The game's interstitial pacing rule (AdManager::ShowInterstitial) and the
// SDK's own rule (AdsFrequencyManager::ManageAdLogic).

#include <gtest/gtest.h>

#include <vector>

#include "ads_fixture.h"
#include "analytics/analytics_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/game_analytics.h"
#include "tuning/dynamic_variable.h"

namespace adstest {
namespace {

class PacingTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    settings = &MakeSettingsSave();
    controller = &MakeAdManager();
  }

  /// One request at `rounds` rounds played with the controller's timer at
  /// `timer`; true when the interstitial was called.
  bool AskAt(int rounds, float timer) {
    settings->SetRoundsPlayed(rounds);
    controller->timer = timer;
    rj::LogCapture log;
    AdManager::ShowInterstitial();
    const bool called = log.Count("ShowInterstitial") == 1;
    // A call always restarts the time window; a refusal leaves it alone.
    EXPECT_EQ(controller->timer, called ? 0.0f : timer) << rounds << " rounds, " << timer << " s";
    return called;
  }

  SettingsSave* settings = nullptr;
  AdManager* controller = nullptr;
};

TEST_F(PacingTest, DefaultRuleAsATable) {
  struct Case {
    int rounds;
    float timer;
    bool called;
    const char* why;
  };
  const std::vector<Case> cases = {
      {3, 100.0f, false, "before the first-ad round"},
      {4, 40.0f, false, "first-ad seconds are compared strictly"},
      {4, 40.1f, true, "first ad after round 4 and more than 40 s"},
      {5, 100.0f, false, "5 - 4 is not a multiple of 3"},
      {6, 100.0f, false, "6 - 4 is not a multiple of 3"},
      {7, 30.0f, false, "frequency seconds are compared strictly"},
      {7, 30.5f, true, "7 - 4 = 3"},
      {7, 35.0f, true, "the first-ad seconds no longer apply after round 4"},
      {10, 31.0f, true, "10 - 4 = 6"},
      {11, 1000.0f, false, "11 - 4 is not a multiple of 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(AskAt(c.rounds, c.timer), c.called) << c.why;
}

TEST_F(PacingTest, AMissedRoundIsNotMadeUp) {
  EXPECT_FALSE(AskAt(7, 25.0f));  // too early in time
  EXPECT_FALSE(AskAt(8, 35.0f));  // enough time, but not a pacing round
  EXPECT_FALSE(AskAt(9, 45.0f));
  EXPECT_TRUE(AskAt(10, 50.0f));
}

TEST_F(PacingTest, ALaterLaunchCountsSecondsFromTheControllersCreationInRealTime) {
  // A launch that starts with 9 rounds played: the first-ad rule is gone, and
  // the timer runs in real time even while a menu holds the game at scale 0.
  settings->SetRoundsPlayed(9);
  rj::Time::SetTimeScale(0.0f);
  Run(29.0);
  settings->SetRoundsPlayed(10);
  rj::LogCapture early;
  AdManager::ShowInterstitial();
  EXPECT_EQ(early.Count("ShowInterstitial"), 0);
  Run(2.0);
  EXPECT_GT(controller->timer, 30.0f);
  rj::LogCapture later;
  AdManager::ShowInterstitial();
  EXPECT_EQ(later.Count("ShowInterstitial"), 1);
  EXPECT_EQ(controller->timer, 0.0f);
}

TEST_F(PacingTest, FrequencyOneAllowsEveryRoundAfterTheFirstAdSubjectToTheSeconds) {
  DynamicVariable<int64_t>::Update("I_AD_FREQUENCY_JUMPS", 1);
  EXPECT_TRUE(AskAt(4, 41.0f));
  EXPECT_TRUE(AskAt(5, 31.0f));
  EXPECT_FALSE(AskAt(6, 10.0f));
  EXPECT_TRUE(AskAt(7, 30.1f));
}

TEST_F(PacingTest, FrequencyZeroShowsOnlyTheFirstAd) {
  DynamicVariable<int64_t>::Update("I_AD_FREQUENCY_JUMPS", 0);
  EXPECT_TRUE(AskAt(4, 41.0f));
  for (int rounds : {5, 7, 10, 100}) EXPECT_FALSE(AskAt(rounds, 1000.0f)) << rounds;
}

TEST_F(PacingTest, ServerValuesApplyFromTheNextRequest) {
  EXPECT_FALSE(AskAt(6, 100.0f));
  DynamicVariable<int64_t>::Update("I_FIRST_AD_JUMPS", 6);
  DynamicVariable<int64_t>::Update("I_FIRST_AD_SECONDS", 10);
  EXPECT_TRUE(AskAt(6, 11.0f));
}

TEST_F(PacingTest, WithoutAControllerNothingHappens) {
  rj::DestroyImmediate(controller->gameObject());
  settings->SetRoundsPlayed(4);
  rj::LogCapture log;
  AdManager::ShowInterstitial();
  EXPECT_EQ(log.Count("ShowInterstitial"), 0);
}

TEST_F(PacingTest, AnUnreadyInterstitialStillReportsAndRestartsTheWindow) {
  // Analytics on (the store's default) and initialised; no SDK started, so no ad is ready.
  rj::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
  Frames(2);
  ASSERT_FALSE(controller->InterstitialAvailable());
  EXPECT_TRUE(AskAt(4, 41.0f));
  rj::LocalGameAnalytics* analytics = rj::LocalGameAnalytics::Installed();
  const rj::SdkRecord* report = analytics->journal().Last("AddDesignEvent");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Text("eventId"), "InterstitialShowed");
  EXPECT_EQ(ads->journal().CountCalls("ShowInterstitial"), 0);
}

TEST_F(PacingTest, AReadyInterstitialIsShownAndMarkedUnavailable) {
  MakePacing();
  StartSdks();
  Run(1.5);  // the controller's load request completes
  ASSERT_TRUE(controller->InterstitialAvailable());
  std::vector<bool> changes;
  controller->onIntertitialStateChanged.Subscribe([&](bool v) { changes.push_back(v); });
  EXPECT_TRUE(AskAt(4, 41.0f));
  EXPECT_EQ(ads->journal().CountCalls("ShowInterstitial"), 1);
  EXPECT_FALSE(controller->InterstitialAvailable());
  EXPECT_EQ(changes, std::vector<bool>{false});
  // Closing it asks for the next one, which makes the controller available again.
  const int loadsBefore = ads->journal().CountCalls("LoadInterstitial");
  Run(4.0);
  EXPECT_EQ(ads->journal().CountCalls("LoadInterstitial"), loadsBefore + 1);
  Run(1.5);
  EXPECT_TRUE(controller->InterstitialAvailable());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

// ---- The SDK's own rule --------------------------------------------------------------------

class FrequencyManagerTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    pacing = &MakePacing();
  }
  AdsFrequencyManager* pacing = nullptr;
};

TEST_F(FrequencyManagerTest, BeforeSetAdsManagerOnlyTheLogLineIsWritten) {
  pacing->playedLevels = 10;
  pacing->time = 100.0f;
  rj::LogCapture log;
  pacing->ImplementAdLogic(3, 30.0f);
  pacing->ImplementAdLogic(3, 30.0f, "Placement");
  EXPECT_EQ(log.Count("VantryLog: Make sure to initialised the adsManager first!"), 1);
  EXPECT_EQ(log.Count("PLEASE: Make sure to initialised the adsManager first!"), 1);
  EXPECT_EQ(pacing->playedLevels, 10);
  EXPECT_FALSE(pacing->resetTime);
  EXPECT_EQ(pacing->adFreqLevel, 0);
}

TEST_F(FrequencyManagerTest, LevelModeNeedsEitherCounterAndThenWaitsForTheFrequencyValues) {
  pacing->SetAdsManager(true, 4, 3, 40.0f, 30.0f);
  // Same values as set: too early by both counters.
  pacing->playedLevels = 3;
  pacing->time = 39.0f;
  pacing->ImplementAdLogic(3, 30.0f);
  EXPECT_FALSE(pacing->resetTime);
  EXPECT_EQ(pacing->firstAdLevel, 4);
  // Enough levels alone.
  pacing->playedLevels = 4;
  pacing->ImplementAdLogic(3, 30.0f);
  EXPECT_TRUE(pacing->resetTime);
  EXPECT_EQ(pacing->playedLevels, 0);
  EXPECT_EQ(pacing->firstAdLevel, 3);
  EXPECT_EQ(pacing->firstAdSec, 30.0f);
  Frames(1);
  EXPECT_EQ(pacing->time, 0.0f);
  EXPECT_FALSE(pacing->resetTime);
  // Enough time alone.
  pacing->time = 30.0f;
  pacing->ImplementAdLogic();
  EXPECT_TRUE(pacing->resetTime);
}

TEST_F(FrequencyManagerTest, NewFrequencyValuesReplaceTheFirstAdThresholdsAtOnce) {
  pacing->SetAdsManager(true, 10, 3, 100.0f, 30.0f);
  pacing->playedLevels = 2;
  pacing->time = 5.0f;
  pacing->ImplementAdLogic(2, 60.0f);
  EXPECT_TRUE(pacing->resetTime);  // 2 levels meet the new threshold of 2
  EXPECT_EQ(pacing->firstAdLevel, 2);
  EXPECT_EQ(pacing->adFreqSec, 60.0f);
}

TEST_F(FrequencyManagerTest, TimeOnlyModeComparesSecondsInclusively) {
  pacing->SetAdsManager(false, 40.0f, 30.0f);
  pacing->time = 39.9f;
  pacing->ImplementAdLogic(20.0f);
  EXPECT_FALSE(pacing->resetTime);
  pacing->time = 40.0f;
  pacing->ImplementAdLogic(20.0f);
  EXPECT_TRUE(pacing->resetTime);
  EXPECT_EQ(pacing->firstAdSec, 20.0f);
  EXPECT_EQ(pacing->adFreqSec, 20.0f);
}

TEST_F(FrequencyManagerTest, TimerRunsInScaledTime) {
  rj::Time::SetTimeScale(0.5f);
  Run(2.0);
  EXPECT_NEAR(pacing->time, 1.0f, 0.05f);
}

}  // namespace
}  // namespace adstest
