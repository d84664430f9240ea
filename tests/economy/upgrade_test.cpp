// The upgrade curves with the default tuning (the worked table), the rounding
// and cap rules, tuning flowing into the components, and buying.

#include <gtest/gtest.h>

#include <cstdint>

#include "economy/currency_manager.h"
#include "economy/jetpack_upgrade.h"
#include "economy/offline_earnings_upgrade.h"
#include "economy/ramp_upgrade.h"
#include "economy/upgrades_manager.h"
#include "persistence/game_test_fixture.h"
#include "platform/engine/runtime.h"
#include "round/sling_shot.h"
#include "tuning/dvr.h"

namespace {

using persistence_testing::GameTest;

// Builds the upgrade components on bare objects, with no menu scene, and checks the numbers they
// derive from their level. Most tests write upgradeCount and the curve's factors straight into the
// fields and read the cost or effect back. The buying tests also go through the shared
// CurrencyManager, so they set its balance first. Tuning values are copied when a component is
// created, so an update has to come before the helper that creates it.
class UpgradeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameSettings settings;
    settings.firstUpgradePrice = 50.0f;
    // Registers the record that supplies the price of a first level; the tuning only sets prices
    // from level 1 on.
    RegisterSettings(settings);
  }

  // Every call creates another component, so a test that needs the same one again has to keep the
  // reference.
  RampUpgrade& Ramp() { return rj::GameObject::Create("Ramp").AddComponent<RampUpgrade>(); }
  JetpackUpgrade& Jetpack() {
    JetpackUpgrade& jetpack = rj::GameObject::Create("Jetpack").AddComponent<JetpackUpgrade>();
    jetpack.maxDuration = 1000.0f;  // out of the way unless a test is about the cap
    return jetpack;
  }
  OfflineEarningsUpgrade& Offline() {
    return rj::GameObject::Create("Offline").AddComponent<OfflineEarningsUpgrade>();
  }
};

// One level of all three curves. The float columns are compared exactly, while the two doubles are
// held only to the digits printed in the table.
struct WorkedRow {
  int n;
  float rampPrice, jetpackPrice, offlinePrice;
  float rampSpeed;
  double jetpackPower;     // printed to 5 decimals
  double jetpackDuration;  // printed to at most 6 decimals
  float amountPerMin;
};

// n = 0 prices are the settings record's first price; the rest is the curve.
// Rows 20/21 cross the ramp's break level, 31 the offline one, 51 the jetpack
// duration's.
constexpr WorkedRow kWorkedTable[] = {
    {0, 50, 50, 50, 50.0f, 3000.0, 1.0, 20},
    {1, 680, 896, 2200, 75.0f, 3559.99994, 1.16, 21},
    {2, 764, 997, 2420, 100.5f, 4121.20008, 1.3201, 22},
    {3, 852, 1104, 2662, 126.549995f, 4683.62403, 1.480301, 23},
    {20, 3437, 4369, 13455, 736.375f, 14457.84211, 4.22019, 53},
    {21, 3692, 4699, 14800, 773.193726f, 15046.99910, 4.382392, 56},
    {31, 7513, 9686, 38389, 1195.31543f, 21042.76633, 6.011327, 88},
    {51, 32024, 42155, 258260, 2546.48315f, 33736.25922, 9.302855, 131},
};

// The ramp price column fits 600 × 1.08^n + 32 × n from n = 1 on: for n = 2 that is 699.84 + 64 =
// 763.84, charged as 764. The levels on either side of a break catch a second ratio that starts
// one level early or late.
TEST_F(UpgradeTest, WorkedTableWithDefaultTuning) {
  RampUpgrade& ramp = Ramp();
  JetpackUpgrade& jetpack = Jetpack();
  OfflineEarningsUpgrade& offline = Offline();
  for (const WorkedRow& row : kWorkedTable) {
    SCOPED_TRACE(::testing::Message() << "n = " << row.n);
    ramp.upgradeCount = jetpack.upgradeCount = offline.upgradeCount = row.n;
    EXPECT_EQ(ramp.UpgradeCost(), row.rampPrice);
    EXPECT_EQ(jetpack.UpgradeCost(), row.jetpackPrice);
    EXPECT_EQ(offline.UpgradeCost(), row.offlinePrice);
    // Nine significant digits name one float exactly.
    EXPECT_EQ(ramp.RampSpeed(), row.rampSpeed);
    // The tolerance is half a unit in the last printed decimal, the most that rounding the table
    // entry can be off.
    EXPECT_NEAR(jetpack.JetpackPower(), row.jetpackPower, 0.5e-5);
    EXPECT_NEAR(jetpack.JetpackDuration(), row.jetpackDuration, 0.5e-6);
    EXPECT_EQ(offline.AmountPerMin(), row.amountPerMin);
  }
}

TEST_F(UpgradeTest, JetpackPowerUsesTheSinglePrecisionRatio) {
  JetpackUpgrade& jetpack = Jetpack();
  jetpack.upgradeCount = 1;
  // 3000 × 1.02 in double would be 3560 exactly; the float ratio makes it fall short.
  EXPECT_LT(jetpack.JetpackPower(), 3560.0);
  // The float nearest to 1.02 is about 1.01999998. Widened to double before the multiplication, it
  // gives 3559.99994, the table's value for n = 1. Storing the ratio as a double would change
  // every jetpack power above level 0.
  EXPECT_EQ(jetpack.JetpackPower(), 3000.0 * static_cast<double>(1.02f) + 500.0);
}

TEST_F(UpgradeTest, FirstLevelCostsTheSettingsPriceWhateverTheTuning) {
  // SetUp has already registered a record with a price of 50, so the engine is reset before
  // another one goes in.
  rj::Engine::Instance().Reset();
  GameSettings settings;
  settings.firstUpgradePrice = 12.75f;  // returned as it is, not rounded
  RegisterSettings(settings);
  // A huge base price would show at once if level 0 used the tuning. It has to be set before
  // Ramp() copies it.
  DynamicVariable<int64_t>::Update("I_RAMP_BASE_PRICE", 99999);
  RampUpgrade& ramp = Ramp();
  EXPECT_EQ(ramp.UpgradeCost(), 12.75f);
  ramp.upgradeCount = 1;
  EXPECT_EQ(ramp.UpgradeCost(), 108031.0f);  // 99999 × 1.08 + 32 = 108030.92
}

TEST_F(UpgradeTest, TuningIsCopiedWhenTheComponentIsCreated) {
  // Created before the updates, so it must keep the default of 50 while the later ramp gets 80.
  RampUpgrade& before = Ramp();
  DynamicVariable<int64_t>::Update("F_RAMP_BASE_POWER", 80);
  DynamicVariable<double>::Update("F_JETPACK_LINEAR_FACTOR_2", 0.5);
  RampUpgrade& after = Ramp();
  JetpackUpgrade& jetpack = Jetpack();
  EXPECT_EQ(before.baseSpeed, 50.0f);  // kept for the life of the scene
  EXPECT_EQ(after.baseSpeed, 80.0f);
  jetpack.upgradeCount = 2;
  // The changed linear factor counts once per level: 1.01² + 2 × 0.5 = 2.0201.
  EXPECT_NEAR(jetpack.JetpackDuration(), 1.0201 + 1.0, 1e-12);
}

struct HalfRow {
  double base;
  double linear;
  float expected;
  const char* why;
};

TEST_F(UpgradeTest, PriceHalvesRoundToEven) {
  constexpr HalfRow rows[] = {
      {2.5, 0.0, 2.0f, "2.5 goes down to the even 2"},
      {3.5, 0.0, 4.0f, "3.5 goes up to the even 4"},
      {2.25, 0.25, 2.0f, "the linear addend is summed before rounding"},
      {2.6, 0.0, 3.0f, "not a half: nearest"},
      {-2.5, 0.0, -2.0f, "negative half goes to the even -2"},
  };
  RampUpgrade& ramp = Ramp();
  // A multiplier of 1 at level 1 reduces the price to base plus linear, so each row feeds the
  // rounding an exact value. Level 0 would not do, because it returns the settings price
  // unrounded.
  ramp.upgradeMultiplier = 1.0;
  ramp.upgradeCount = 1;
  for (const HalfRow& row : rows) {
    SCOPED_TRACE(row.why);
    ramp.baseUpgradeCost = row.base;
    // In the third row 2.25 + 0.25 = 2.5 rounds to 2. Rounding the base first would leave 2.25.
    ramp.linearPriceIncrementBylevel = row.linear;
    EXPECT_EQ(ramp.UpgradeCost(), row.expected);
  }
}

TEST_F(UpgradeTest, OfflineRateHalvesRoundToEven) {
  OfflineEarningsUpgrade& offline = Offline();
  offline.amountMultiplier = 1.0;
  // Level 1 with a multiplier of 1 passes the base straight to the rounding, so 2.5 gives 2 and
  // 3.5 gives 4.
  offline.upgradeCount = 1;
  offline.baseAmountPerMin = 2.5f;
  EXPECT_EQ(offline.AmountPerMin(), 2.0f);
  offline.baseAmountPerMin = 3.5f;
  EXPECT_EQ(offline.AmountPerMin(), 4.0f);
}

// The first ratio applies up to and including the break level, and the second only to the levels
// above it. A base of 1 and no linear part leave just the ratios in the result.
TEST_F(UpgradeTest, RampSecondRatioStartsAfterTheBreakLevel) {
  RampUpgrade& ramp = Ramp();
  ramp.baseSpeed = 1.0f;
  ramp.speedMultiplier = 2.0;
  ramp.speedMultiplierAfterLevel = 3.0;
  ramp.levelToReduceSpeedMultiplier = 2;
  ramp.linearIncrement = 0.0f;
  ramp.upgradeCount = 2;
  EXPECT_EQ(ramp.RampSpeed(), 4.0f);  // 2², the first ratio for all L levels
  ramp.upgradeCount = 3;
  EXPECT_EQ(ramp.RampSpeed(), 12.0f);  // 2² × 3
}

TEST_F(UpgradeTest, JetpackDurationNeverExceedsTheCap) {
  JetpackUpgrade& jetpack = Jetpack();
  jetpack.maxDuration = 2.0f;
  jetpack.upgradeCount = 1;
  EXPECT_NEAR(jetpack.JetpackDuration(), 1.16, 1e-12);
  // Level 7 is the first above the cap: 1.01^7 + 7 × 0.15 is about 2.12, while level 6 gives about
  // 1.96. From there on the result must be exactly 2.
  for (int n : {7, 20, 51, 400}) {
    jetpack.upgradeCount = n;
    EXPECT_EQ(jetpack.JetpackDuration(), 2.0) << "n = " << n;
  }
}

TEST_F(UpgradeTest, MoveBackDistanceGrowsPerLevel) {
  RampUpgrade& ramp = Ramp();
  ramp.moveBackPerLevel = 0.25f;
  // Six levels of 0.25 make 1.5, and both numbers are exact in binary, so the comparison needs no
  // tolerance.
  ramp.upgradeCount = 6;
  EXPECT_EQ(ramp.MoveBackDistance(), 1.5f);
}

TEST_F(UpgradeTest, KindsAndFixedFields) {
  EXPECT_EQ(Ramp().UpgradeType(), UpgradeType::RampSpeed);
  EXPECT_EQ(Jetpack().UpgradeType(), UpgradeType::Jetpack);
  EXPECT_EQ(Offline().UpgradeType(), UpgradeType::OfflineEarnings);
  EXPECT_EQ(Ramp().gravityAmplifier, 4.0f);
  EXPECT_EQ(Jetpack().upForcePercent, 0.5f);
}

// A balance equal to the price is enough: 680 pays for the second ramp level and leaves 0.
TEST_F(UpgradeTest, BuyingWithTheExactPriceLeavesNothing) {
  RampUpgrade& ramp = Ramp();
  ramp.upgradeCount = 1;
  CurrencyManager::Instance().Set(680.0f);
  ramp.BuyUpgrade();
  EXPECT_EQ(ramp.upgradeCount, 2);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 0.0f);
}

TEST_F(UpgradeTest, BuyingWithoutEnoughCashDoesNothing) {
  JetpackUpgrade& jetpack = Jetpack();
  jetpack.upgradeCount = 1;
  // Half a unit below the price of 896, so the balance must not be rounded up before the
  // comparison. A refused purchase changes neither the level nor the cash.
  CurrencyManager::Instance().Set(895.5f);
  jetpack.BuyUpgrade();
  EXPECT_EQ(jetpack.upgradeCount, 1);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 895.5f);
}

// At level 0 the price is the 50 registered in SetUp, so 75 leaves 25.
TEST_F(UpgradeTest, FirstPurchaseChargesTheSettingsPrice) {
  OfflineEarningsUpgrade& offline = Offline();
  CurrencyManager::Instance().Set(75.0f);
  offline.BuyUpgrade();
  EXPECT_EQ(offline.upgradeCount, 1);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 25.0f);
}

TEST_F(UpgradeTest, OfferWithoutAVideoFallsThroughToCash) {
  RampUpgrade& ramp = Ramp();
  // The flag alone gives nothing away. With no video ready, BuyUpgrade charges the normal 50 and
  // leaves 50 of the 100.
  ramp.SetFreeForRv(true);
  CurrencyManager::Instance().Set(100.0f);
  ramp.BuyUpgrade();
  EXPECT_EQ(ramp.upgradeCount, 1);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 50.0f);
}

// Each component checks its own flag when a video completes, so the call can go to all three and
// only the offered one gains a level. The flag is cleared with the grant, which keeps a repeated
// call from adding a second level.
TEST_F(UpgradeTest, RewardedVideoGrantsOnlyTheOfferedUpgrade) {
  RampUpgrade& ramp = Ramp();
  JetpackUpgrade& jetpack = Jetpack();
  OfflineEarningsUpgrade& offline = Offline();
  EXPECT_FALSE(jetpack.FreeForRv());  // cleared when created
  jetpack.SetFreeForRv(true);
  // With no cash at all, the new jetpack level cannot come from a purchase.
  CurrencyManager::Instance().Set(0.0f);
  // The main menu tells all three after one watched video.
  for (UpgradeBase* upgrade : {static_cast<UpgradeBase*>(&ramp), static_cast<UpgradeBase*>(&jetpack),
                               static_cast<UpgradeBase*>(&offline)})
    upgrade->OnRewardedVideoCompleted();
  EXPECT_EQ(ramp.upgradeCount, 0);
  EXPECT_EQ(jetpack.upgradeCount, 1);
  EXPECT_EQ(offline.upgradeCount, 0);
  EXPECT_FALSE(jetpack.FreeForRv());
  jetpack.OnRewardedVideoCompleted();  // the offer is used up
  EXPECT_EQ(jetpack.upgradeCount, 1);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 0.0f);
}

TEST_F(UpgradeTest, OnlyARampLevelReAimsTheSlingshot) {
  RampUpgrade& ramp = Ramp();
  ramp.moveBackPerLevel = 1.5f;
  JetpackUpgrade& jetpack = Jetpack();
  // The manager must know the ramp before any level goes up, as the slingshot's distance depends
  // on the ramp's level.
  UpgradesManager::Instance().rampUpgrade = rj::MakeHandle(&ramp);
  SlingShot& slingshot = rj::GameObject::Create("SlingShot").AddComponent<SlingShot>();
  jetpack.IncreaseUpgradeLevel();
  EXPECT_EQ(slingshot.targetDistance, 0.0f);
  ramp.IncreaseUpgradeLevel();
  EXPECT_EQ(slingshot.targetDistance, -1.5f);  // pulled back from its start by one level
  // The target is measured from the start position, not from the last target: two levels of 1.5
  // give -3.
  ramp.IncreaseUpgradeLevel();
  EXPECT_EQ(slingshot.targetDistance, -3.0f);
}

}  // namespace
