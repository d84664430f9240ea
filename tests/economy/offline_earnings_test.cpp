// Offline earnings: what a launch or a return from the background pays for
// the time away, through the real menus' offline panel.

#include <gtest/gtest.h>

#include <string>

#include "economy/money_earned_panel.h"
#include "economy/offline_earnings_manager.h"
#include "economy_scene.h"
#include "persistence/load_game_progress.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "tuning/dynamic_variable.h"

namespace {

using economy_testing::EconomySceneTest;

// Plays out an absence by stamping a visit time, moving the test clock forward and letting the
// game check the gap. The check runs either when LoadMenuScene starts the manager or when
// BackgroundFor resumes the app. Both measure from the visit time kept in the preference store,
// which moves on only once a payout is collected. A test therefore calls SavedAndLeft first,
// advances the clock next, and only then loads or resumes.
class OfflineEarningsTest : public EconomySceneTest {
 protected:
  /// A player who saved progress (offline upgrade at `offlineLevel`) and left now.
  void SavedAndLeft(int offlineLevel = 0) {
    rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
    rj::Prefs().SetInt(SaveGameProgress::OFFLINEEARNINGS_UPGRADECOUNT_KEY, offlineLevel);
    // Stamps the current test clock as the visit time, so later clock advances count as time away.
    LoadGameProgress::UpdateOfflineTime();
  }
  static MoneyEarnedPanel* Panel() { return rj::FindObjectOfType<MoneyEarnedPanel>(); }
  // The panel is a copy made from a prefab, and the engine adds "(Clone)" to the name of such
  // copies.
  static std::string PanelText() { return TextOf("MoneyEarnedOfflinePanel(Clone)", "Amount"); }
  /// The app goes to the background and comes back `seconds` later.
  void BackgroundFor(double seconds) {
    // A frame runs on each side of the clock jump, so that leaving is handled at the old time and
    // returning at the new one.
    rj::Application::SetPaused(true);
    Frames(1);
    clock->AdvanceSeconds(seconds);
    rj::Application::SetPaused(false);
    Frames(1);
  }
};

TEST_F(OfflineEarningsTest, FirstLaunchPaysNothingAndWritesNoVisitTime) {
  LoadMenuScene();
  EXPECT_NE(OfflineEarningsManager::Instance(), nullptr);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_FALSE(rj::Prefs().HasKey(SaveGameProgress::SAVEDATETIME_KEY));
  // An hour would be well over the minimum, so the missing panel shows that a player without saved
  // progress has no absence to be paid for.
  BackgroundFor(3600.0);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_FALSE(rj::Prefs().HasKey(SaveGameProgress::SAVEDATETIME_KEY));
}

// The payout is the minutes away, rounded to a whole number with halves to even, capped at 180 and
// multiplied by the rate. 301 seconds is 5.02 minutes, so 5 × 20 = 100; ten hours at level 1 pay
// 180 × 21 = 3,780.
TEST_F(OfflineEarningsTest, LaunchPaysTheMinutesAwayAtTheUpgradeRate) {
  struct Row {
    double away;
    int level;
    std::int64_t basePower;
    const char* shown;  // null: no panel
    const char* why;
  };
  const Row rows[] = {
      {299.0, 0, 20, nullptr, "4:59 is below the minimum"},
      {301.0, 0, 20, "100", "5:01 pays 5 minutes at 20"},
      {330.0, 0, 20, "120", "5.5 minutes round to the even 6"},
      {36000.0, 0, 20, "3,600", "10 hours are capped at 180 minutes"},
      {36000.0, 1, 20, "3,780", "level 1 earns 21 a minute"},
      {3600.0, 0, 0, nullptr, "a rate of 0 pays nothing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Every row needs a fresh store, clock and scene, so the loop runs the fixture's SetUp and
    // TearDown itself. The framework also calls both around the whole test, so they have to cope
    // with being repeated. A failed ASSERT skips the row's TearDown and leaves the cleanup to the
    // framework.
    SetUp();
    DynamicVariable<std::int64_t>::Update("F_OFFLINE_EARNINGS_BASE_POWER", row.basePower);
    SavedAndLeft(row.level);
    clock->AdvanceSeconds(row.away);
    LoadMenuScene();
    if (row.shown == nullptr) {
      EXPECT_EQ(Panel(), nullptr);
    } else {
      ASSERT_NE(Panel(), nullptr);
      EXPECT_EQ(PanelText(), row.shown);
      EXPECT_FALSE(Panel()->shouldRestartAfterCollect);
    }
    TearDown();
  }
}

TEST_F(OfflineEarningsTest, ShortAbsencesAddUpAcrossReturns) {
  SavedAndLeft();
  clock->AdvanceSeconds(299.0);
  LoadMenuScene();
  EXPECT_EQ(Panel(), nullptr);
  // The launch at 299 seconds paid nothing and must leave the visit time alone, so the gap now
  // reaches 301 seconds and pays 5 minutes.
  BackgroundFor(2.0);
  ASSERT_NE(Panel(), nullptr) << "4:59 plus 2 seconds passes the minimum";
  EXPECT_EQ(PanelText(), "100");

  Click("OfflineClaimButton");
  // Destroyed objects go away at the end of a frame, so one has to pass before the panel is gone.
  Frames(1);
  EXPECT_EQ(Panel(), nullptr) << "the panel destroys itself";
  EXPECT_EQ(Balance(), 100.0f);
  EXPECT_NE(Find("UpgradeRamp"), nullptr) << "no restart: the menu is still up";

  // Had the old visit time survived the collect, the gap would now be 311 seconds and would pay
  // again.
  BackgroundFor(10.0);
  EXPECT_EQ(Panel(), nullptr) << "the paid absence starts again";
}

// The absence on offer and the cash it pays reach the store together: until
// the panel is collected the visit time stays, and no second offer is made.
TEST_F(OfflineEarningsTest, CollectingStoresTheCashWithTheVisitTimeInOneCommit) {
  SavedAndLeft();
  const std::string left = rj::Prefs().GetString(SaveGameProgress::SAVEDATETIME_KEY);
  clock->AdvanceSeconds(600.0);
  LoadMenuScene();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(rj::Prefs().GetString(SaveGameProgress::SAVEDATETIME_KEY), left) << "an offer alone moves nothing";
  // Another ten minutes pass while the panel waits. The amount stays at 10 × 20 = 200 and is not
  // raised to cover the longer absence.
  BackgroundFor(600.0);
  EXPECT_EQ(rj::FindObjectsOfType<MoneyEarnedPanel>().size(), 1u) << "no second offer while one waits";
  EXPECT_EQ(PanelText(), "200");

  const std::uint64_t commits = rj::Prefs().commitCount();
  Click("OfflineClaimButton");
  // Cash and visit time must share this single commit. Stored apart, a stop between the two could
  // pay the same absence twice or lose the payout.
  EXPECT_EQ(rj::Prefs().commitCount(), commits + 1);
  // The fallback of -1 keeps a missing key from passing as a real balance.
  EXPECT_EQ(rj::Prefs().GetFloat(SaveGameProgress::CURRENCY_KEY, -1.0f), 200.0f);
  EXPECT_NE(rj::Prefs().GetString(SaveGameProgress::SAVEDATETIME_KEY), left);
  BackgroundFor(10.0);
  EXPECT_EQ(Panel(), nullptr) << "the paid absence starts again";
}

TEST_F(OfflineEarningsTest, VideoDoublesTheOfflinePayout) {
  StartAnalytics();
  StartAds();
  SavedAndLeft();
  clock->AdvanceSeconds(600.0);
  // Opened before the load, because the panel reports its video offer as it appears.
  rj::LogCapture log;
  LoadMenuScene();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(PanelText(), "200");
  EXPECT_EQ(log.Count("[QXData] RewardedVideoDisplayed: DoubleOffline"), 1);
  Click("OfflineDoubleButton");
  EXPECT_EQ(log.Count("[QXData] RewardedVideoWatched: DoubleOffline"), 1);
  // Gives the video time to finish and answer. The 200 is then paid twice over, and no
  // interstitial follows a watched video.
  Run(5.0);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(Balance(), 400.0f);
  EXPECT_EQ(log.Count("ShowInterstitial"), 0);
}

TEST_F(OfflineEarningsTest, OneManagerForTheWholeRun) {
  SavedAndLeft();
  LoadMenuScene();
  OfflineEarningsManager* first = OfflineEarningsManager::Instance();
  ASSERT_NE(first, nullptr);
  // A second check after this hour would offer 60 × 20 = 1,200, so the absent panel proves that
  // the reload made none.
  clock->AdvanceSeconds(3600.0);
  LoadMenuScene();  // the scene's own copy removes itself and does not check again
  EXPECT_EQ(OfflineEarningsManager::Instance(), first);
  EXPECT_EQ(rj::FindObjectsOfType<OfflineEarningsManager>().size(), 1u);
  EXPECT_EQ(Panel(), nullptr);
}

}  // namespace
