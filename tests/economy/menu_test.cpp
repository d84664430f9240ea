// The main menu's free-upgrade offer and the upgrade buttons, in a scene with
// the real menus, the real ad controller over the local ad stand-in and the
// English texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "economy/menu.h"
#include "economy/upgrade_ui.h"
#include "economy_scene.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "tuning/dynamic_variable.h"

namespace {

using economy_testing::EconomySceneTest;

// Each test fixes the round count, balance and upgrade levels, loads the menu scene, and then
// reads back what the menu decided. The offer is picked while the scene loads, so ads, tuning and
// saved rounds have to be in place before LoadMenuScene. Offered reads the flags on the upgrade
// components, while Greyed and Badged read the images under a button, so a test can compare the
// decision with what the player sees. Tests with several rows reload the scene for each row, which
// restores the balance and levels the row needs.
class MenuTest : public EconomySceneTest {
 protected:
  /// The upgrades currently carrying the offer, as offer names.
  static std::string Offered() {
    // Each name ends in a space, so the number of spaces is the number of offers, and a single
    // offer compares equal to "RampSpeed " with its trailing space.
    std::string out;
    if (Upgrades().rampUpgrade->FreeForRv()) out += "RampSpeed ";
    if (Upgrades().jetpackUpgrade->FreeForRv()) out += "JetPack ";
    if (Upgrades().offlineEarningsUpgrade->FreeForRv()) out += "Offline ";
    return out;
  }
  static bool Greyed(const std::string& button) {
    rj::GameObject* fade = nullptr;
    // Passing true includes inactive children; without it a hidden "Fade" could not be looked up.
    // The button itself must exist, since Find's result is used directly. A button with no "Fade"
    // image counts as not grey.
    for (rj::Image* image : Find(button)->GetComponentsInChildren<rj::Image>(true))
      if (image->gameObject().name() == "Fade") fade = &image->gameObject();
    return fade != nullptr && fade->activeSelf();
  }
  static bool Badged(const std::string& button) {
    rj::GameObject* g = Find(button);
    // The first "FreeOverlay" image decides, and a button without one counts as not badged.
    for (rj::Image* image : g->GetComponentsInChildren<rj::Image>(true))
      if (image->gameObject().name() == "FreeOverlay") return image->gameObject().activeSelf();
    return false;
  }
};

// An offer needs at least one finished round and a round count that is a multiple of the jump
// count. With 2 jumps, rounds 2 and 4 qualify and 1 and 3 do not; with 3 jumps, round 3 does.
// Round 0 is a multiple too, yet must give no offer.
TEST_F(MenuTest, OfferIsConsideredOnlyEveryJumpsRounds) {
  StartAds();
  struct Row {
    int rounds;
    std::int64_t jumps;
    bool offered;
    const char* why;
  };
  const Row rows[] = {
      {0, 2, false, "never before the first round"},
      {1, 2, false, "odd round"},
      {2, 2, true, "every second round"},
      {3, 2, false, "odd round"},
      {4, 2, true, "every second round"},
      {3, 3, true, "the jumps follow the tuning"},
      {4, 0, false, "a jump count of 0 never matches"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Set before the scene loads, because the decision is made during the load.
    DynamicVariable<std::int64_t>::Update("I_FREE_UPGRADE_REWARDED_VIDEO_JUMPS", row.jumps);
    settingsSave->SetRoundsPlayed(row.rounds);
    LoadMenuScene(0.0f);  // nothing affordable: any pick is possible
    const std::string offered = Offered();
    if (row.offered) {
      // One space means exactly one upgrade carries the offer. Which one is left open, since at
      // balance 0 all three cost 50 and are equally out of reach.
      EXPECT_EQ(std::count(offered.begin(), offered.end(), ' '), 1) << offered;
    } else {
      EXPECT_EQ(offered, "");
    }
  }
}

// In the first three rows one upgrade is at level 1 and costs more than the balance, while the two
// at level 0 cost 50. With 600 in hand the ramp at 680 is the only candidate, so the pick is
// certain.
TEST_F(MenuTest, OfferGoesToTheOnlyUnaffordableUpgrade) {
  StartAnalytics();
  StartAds();
  settingsSave->SetRoundsPlayed(2);
  struct Row {
    int ramp, jetpack, offline;  // levels; level 0 costs 50, level 1 costs 680 / 896 / 2200
    float balance;
    const char* offered;
  };
  const Row rows[] = {
      {1, 0, 0, 600, "RampSpeed"},
      {0, 1, 0, 800, "JetPack"},
      {0, 0, 1, 2000, "Offline"},
      {0, 0, 0, 50, ""},  // everything affordable (an equal balance pays): no offer
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offered);
    // Opened before the load, which writes the offer's log line, and anew for each row so that
    // counts do not carry over.
    rj::LogCapture log;
    LoadMenuScene(row.balance, row.ramp, row.jetpack, row.offline);
    EXPECT_EQ(Offered(), row.offered[0] ? std::string(row.offered) + " " : "");
    const Menu* menu = rj::FindObjectOfType<Menu>();
    EXPECT_EQ(menu->rewardedUpgradeName, row.offered[0] ? row.offered : "undefined");
    EXPECT_EQ(log.Count(std::string("[QXData] LogRewardedVideoForUpgradeDisplayed: ") + row.offered),
              row.offered[0] ? 1 : 0);
  }
}

TEST_F(MenuTest, NoVideoNoOfferAndNoLaterBadge) {
  // Not waiting for a video lets the scene load while none is ready.
  AdManager& manager = StartAds(economy_testing::QuickAds(), /*waitForVideo=*/false);
  ASSERT_FALSE(manager.RewardedAvailable());
  settingsSave->SetRoundsPlayed(2);
  LoadMenuScene(0.0f);
  EXPECT_EQ(Offered(), "");
  // The video turns up after the load. The menu must not make a late offer, so the ramp button
  // stays grey at balance 0.
  manager.SetRewardedAvailable(true);
  Frames(1);
  EXPECT_EQ(Offered(), "");
  EXPECT_FALSE(Badged("UpgradeRamp"));
  EXPECT_TRUE(Greyed("UpgradeRamp"));
}

TEST_F(MenuTest, OfferedButtonFollowsTheVideoAvailability) {
  AdManager& manager = StartAds();
  settingsSave->SetRoundsPlayed(2);
  LoadMenuScene(100.0f, 1, 0, 0);  // only the ramp (680) is out of reach
  ASSERT_EQ(Offered(), "RampSpeed ");
  // The button is usable although 100 is far below 680, because the offer with a ready video
  // stands in for the cash.
  EXPECT_FALSE(Greyed("UpgradeRamp"));
  EXPECT_TRUE(Badged("UpgradeRamp"));

  // No frame runs between this call and the checks, so the button has to react within the
  // availability change itself.
  manager.SetRewardedAvailable(false);
  EXPECT_TRUE(Greyed("UpgradeRamp"));
  EXPECT_FALSE(Badged("UpgradeRamp"));
  // The jetpack costs 50 and stays affordable, so losing the video affects only the offered
  // button.
  EXPECT_FALSE(Greyed("UpgradeJetpack"));

  // The offer outlasts the gap: the same button gets its badge back without a new pick.
  manager.SetRewardedAvailable(true);
  EXPECT_FALSE(Greyed("UpgradeRamp"));
  EXPECT_TRUE(Badged("UpgradeRamp"));
}

TEST_F(MenuTest, FreeUpgradeIsGrantedOnlyWhenTheVideoRewards) {
  StartAnalytics();
  AdManager& manager = StartAds();
  settingsSave->SetRoundsPlayed(2);
  struct Row {
    double showFailureRate;
    int rampLevelAfter;
    bool offerLeft;
    const char* why;
  };
  const Row rows[] = {
      {0.0, 2, false, "watched: one free level"},
      {1.0, 1, true, "the video fails to show: the offer stays"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    rj::AdMediationSettings settings = economy_testing::QuickAds();
    // A rate of 0.0 lets the video play through, and 1.0 makes the show fail.
    settings.showFailureRate = row.showFailureRate;
    ads->SetSettings(settings);
    // The previous row may have used up the loaded video, so this waits up to 600 frames for the
    // next one. If none arrives, no offer is made and the ASSERT on Offered stops the test.
    for (int i = 0; i < 600 && !manager.RewardedAvailable(); ++i) Frames(1);
    // Puts the ramp back to level 1 after the first row raised it to 2.
    LoadMenuScene(100.0f, 1, 0, 0);
    ASSERT_EQ(Offered(), "RampSpeed ");

    rj::LogCapture log;
    Click("UpgradeRamp");
    EXPECT_EQ(log.Count("[QXData] LogRewardedVideoForUpgrade: RampSpeed"), 1);
    EXPECT_TRUE(Find("RewardedUpgradeLayer") != nullptr) << "the overlay shows while the video plays";
    Run(5.0);
    // The balance of 100 cannot pay the 680 for this level, so a rise to 2 can only come from the
    // video.
    EXPECT_EQ(Upgrades().rampUpgrade->upgradeCount, row.rampLevelAfter);
    EXPECT_EQ(Upgrades().rampUpgrade->FreeForRv(), row.offerLeft);
    EXPECT_EQ(Find("RewardedUpgradeLayer"), nullptr) << "the overlay closes on every answer";
    EXPECT_EQ(Balance(), 100.0f) << "no cash changes hands";
    EXPECT_EQ(Upgrades().jetpackUpgrade->upgradeCount, 0);
  }
}

// Buys the ramp's first level for 50 out of 90. The 40 left is below the first price of the other
// two upgrades, so one purchase has to turn all three buttons grey. The level label is the upgrade
// count plus one.
TEST_F(MenuTest, BuyingThroughTheButton) {
  LoadMenuScene(90.0f);
  EXPECT_EQ(TextOf("UpgradeRamp", "LevelText"), "LEVEL 1") << "a never-bought upgrade shows level 1";
  EXPECT_EQ(TextOf("UpgradeRamp", "PriceText"), "50");
  EXPECT_EQ(TextOf("Cash", "Cash"), "90");
  EXPECT_FALSE(Greyed("UpgradeJetpack"));

  Click("UpgradeRamp");
  EXPECT_EQ(Balance(), 40.0f);
  EXPECT_EQ(Upgrades().rampUpgrade->upgradeCount, 1);
  EXPECT_EQ(TextOf("UpgradeRamp", "LevelText"), "LEVEL 2");
  EXPECT_EQ(TextOf("UpgradeRamp", "PriceText"), "680");
  EXPECT_EQ(TextOf("Cash", "Cash"), "40");
  EXPECT_TRUE(Greyed("UpgradeRamp"));
  EXPECT_TRUE(Greyed("UpgradeJetpack")) << "every button follows the balance";
  EXPECT_TRUE(Greyed("UpgradeOffline"));

  // A grey button still takes the click, and buys nothing.
  Click("UpgradeJetpack");
  EXPECT_EQ(Balance(), 40.0f);
  EXPECT_EQ(Upgrades().jetpackUpgrade->upgradeCount, 0);
}

TEST_F(MenuTest, PurchaseBounceShrinksSwellsAndSettles) {
  LoadMenuScene(50.0f);
  rj::Transform& button = Find("UpgradeRamp")->transform();
  Click("UpgradeRamp");
  // Both extremes start at the resting scale, so a bounce that never shrinks or never swells
  // leaves one of them at 1.0 and fails.
  float smallest = 1.0f, largest = 1.0f;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    smallest = std::min(smallest, button.localScale().x);
    largest = std::max(largest, button.localScale().x);
  }
  // The scale is sampled once a frame and can miss the exact turning point, hence the tolerance.
  // The final scale must be exactly 1, so that repeated purchases cannot make the button drift.
  EXPECT_NEAR(smallest, 0.9f, 0.002f);
  EXPECT_NEAR(largest, 1.1f, 0.002f);
  EXPECT_EQ(button.localScale().x, 1.0f);
}

// The offline button shows its earning rate in place of a level: one level lifts 20 a minute to
// 21. The jetpack button keeps the ordinary level label.
TEST_F(MenuTest, OfflineButtonShowsTheRate) {
  LoadMenuScene(0.0f, 0, 0, 1);
  EXPECT_EQ(TextOf("UpgradeOffline", "LevelText"), "$21/min");
  EXPECT_EQ(TextOf("UpgradeOffline", "PriceText"), "2,200");
  EXPECT_EQ(TextOf("UpgradeJetpack", "LevelText"), "LEVEL 1");
}

// The hint needs exactly one finished round and enough cash for some upgrade; 50 just covers a
// first level.
TEST_F(MenuTest, TutorialHintOnlyOnTheFirstReturn) {
  struct Row {
    int rounds;
    float balance;
    bool hint, highlight;
    const char* why;
  };
  const Row rows[] = {
      {1, 50, true, true, "first return, something affordable"},
      {1, 0, false, false, "first return, nothing affordable"},
      {2, 50, false, false, "only after exactly one round"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    settingsSave->SetRoundsPlayed(row.rounds);
    LoadMenuScene(row.balance);
    EXPECT_EQ(Find("UpgradeTutorial") != nullptr, row.hint);
    EXPECT_EQ(Find("TutorialHighlight") != nullptr, row.highlight);
  }
}

}  // namespace
