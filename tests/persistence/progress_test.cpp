// Progress save and load, and the time of the last visit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "economy/currency_manager.h"
#include "economy/upgrades_manager.h"
#include "persistence/game_test_fixture.h"
#include "persistence/load_game_progress.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/text/date_time_binary.h"
#include "platform/text/to_text.h"
#include "round/score_manager.h"

namespace {

using persistence_testing::GameTest;

constexpr std::int64_t kSecond = rj::WallClock::kTicksPerSecond;

class ProgressTest : public GameTest {
 protected:
  // The base SetUp has to run first: it resets the runtime and installs the store, and
  // RegisterSettings then creates a game object in that runtime.
  void SetUp() override {
    GameTest::SetUp();
    RegisterSettings(GameSettings{});
  }

  // The scene's upgrades, registered with the manager as the scene does.
  void CreateUpgrades() {
    // Levels are loaded into and saved from these three handles, so a test calls this before it
    // touches an upgrade, and again after resetting the engine.
    UpgradesManager& manager = UpgradesManager::Instance();
    manager.rampUpgrade = rj::MakeHandle(rj::GameObject::Create("Ramp").AddComponent<RampUpgrade>());
    manager.jetpackUpgrade = rj::MakeHandle(rj::GameObject::Create("Jetpack").AddComponent<JetpackUpgrade>());
    manager.offlineEarningsUpgrade =
        rj::MakeHandle(rj::GameObject::Create("Offline").AddComponent<OfflineEarningsUpgrade>());
  }

  // The default text tells a missing key apart from a stored tick number.
  std::string StoredVisit() { return rj::Prefs().GetString(SaveGameProgress::SAVEDATETIME_KEY, "<absent>"); }
  // The expected text for a visit stored at this moment. The test clock moves only when a test
  // advances it, so the comparison can be exact.
  std::string NowText() {
    return rj::ToText(rj::DateTimeBinary::ToBinaryLocal(clock->UtcNowTicks(), clock->LocalUtcOffsetTicks()));
  }
};

// The "gameSaved" flag decides whether anything is loaded: 500 of cash is in the store, yet
// without the flag cash, best score and levels stay at zero.
TEST_F(ProgressTest, NothingLoadsBeforeTheFirstSave) {
  CreateUpgrades();
  rj::Prefs().SetFloat("currency_v3", 500.0f);  // a stray key without "gameSaved"
  EXPECT_FALSE(LoadGameProgress::IsGameSaved());
  LoadGameProgress::LoadSavedGame();
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 0.0f);
  EXPECT_EQ(ScoreManager::Instance().bestScore, 0.0f);
  EXPECT_EQ(UpgradesManager::Instance().rampUpgrade->upgradeCount, 0);
}

// The three levels differ (7, 3, 51), so a value written under another upgrade's key would show.
// The -1 defaults do the same for a key that was not written at all.
TEST_F(ProgressTest, SaveWritesEveryProgressKeyAndLoadRestoresThem) {
  CreateUpgrades();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  CurrencyManager::Instance().Set(12345.678f);
  upgrades.rampUpgrade->upgradeCount = 7;
  upgrades.jetpackUpgrade->upgradeCount = 3;
  upgrades.offlineEarningsUpgrade->upgradeCount = 51;
  ScoreManager::Instance().bestScore = 412.37f;
  SaveGameProgress::Save();
  EXPECT_EQ(rj::Prefs().GetInt("gameSaved", 0), 1);
  EXPECT_EQ(rj::Prefs().GetFloat("currency_v3", 0.0f), 12345.678f);
  EXPECT_EQ(rj::Prefs().GetFloat("bestScore_v3", 0.0f), 412.37f);
  EXPECT_EQ(rj::Prefs().GetInt("rampSpeed_upgradeCount_v3", -1), 7);
  EXPECT_EQ(rj::Prefs().GetInt("jetpack_upgradeCount_v3", -1), 3);
  EXPECT_EQ(rj::Prefs().GetInt("offlineEarnings_upgradeCount_v3", -1), 51);

  // The next scene starts from zero and the round driver loads.
  rj::Engine::Instance().Reset();
  // The store outlives the engine reset while the game objects do not, so the settings and
  // upgrades are registered again before the load has anywhere to put its values.
  RegisterSettings(GameSettings{});
  CreateUpgrades();
  int refreshes = 0;
  // Subscribed before the load and after the first scene's Set, so the count covers only the
  // refresh that loading causes.
  CurrencyManager::OnUpdateCurrency.Subscribe([&] { ++refreshes; });
  EXPECT_TRUE(LoadGameProgress::IsGameSaved());
  LoadGameProgress::LoadSavedGame();
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 12345.678f);  // the same float
  EXPECT_EQ(refreshes, 1);  // Set refreshes the cash displays
  EXPECT_EQ(ScoreManager::Instance().bestScore, 412.37f);
  EXPECT_EQ(UpgradesManager::Instance().rampUpgrade->upgradeCount, 7);
  EXPECT_EQ(UpgradesManager::Instance().jetpackUpgrade->upgradeCount, 3);
  EXPECT_EQ(UpgradesManager::Instance().offlineEarningsUpgrade->upgradeCount, 51);
}

TEST_F(ProgressTest, MissingLevelKeysLoadAsZero) {
  CreateUpgrades();
  rj::Prefs().SetInt("gameSaved", 1);
  rj::Prefs().SetInt("jetpack_upgradeCount_v3", 4);
  // A level already in memory must not survive the load: the ramp has no stored key, so its 9
  // becomes 0 rather than staying.
  UpgradesManager::Instance().rampUpgrade->upgradeCount = 9;
  LoadGameProgress::LoadSavedGame();
  EXPECT_EQ(UpgradesManager::Instance().rampUpgrade->upgradeCount, 0);
  EXPECT_EQ(UpgradesManager::Instance().jetpackUpgrade->upgradeCount, 4);
}

TEST_F(ProgressTest, SaveIsOneCommitAndAnUnchangedSaveWritesNothing) {
  CreateUpgrades();
  CurrencyManager::Instance().Set(5810.0f);
  UpgradesManager::Instance().rampUpgrade->upgradeCount = 5;
  // Commits are compared with this starting count, so those made during setup do not matter.
  const std::uint64_t before = store->commits();
  SaveGameProgress::Save();
  EXPECT_EQ(store->commits(), before + 1);
  SaveGameProgress::Save();
  EXPECT_EQ(store->commits(), before + 1);
  // Two values change here, yet the count rises by only one, from before + 1 to before + 2: a save
  // groups its writes into a single commit.
  CurrencyManager::Instance().Set(527.0f);
  UpgradesManager::Instance().jetpackUpgrade->upgradeCount = 3;
  SaveGameProgress::Save();
  EXPECT_EQ(store->commits(), before + 2);
}

// A stored level outside 0 to the maximum is refused: logged, and reset in the
// upgrade and the store to the last sound level that key held.
TEST_F(ProgressTest, StoredLevelOutsideTheRangeIsResetToTheLastSoundOne) {
  // The last sound levels are kept per process and not per scene, so they are cleared here to keep
  // the result independent of the tests that ran earlier.
  LoadGameProgress::ResetLastSoundLevelsForTests();
  struct Case {
    int stored;
    int expected;  // after a sound load of 12
  };
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  // The last two rows are the ends of the valid range and load unchanged.
  const Case cases[] = {
      {2147483647, 12}, {-2147483647 - 1, 12}, {-1, 12}, {UpgradeBase::kMaxLevel + 1, 12},
      {UpgradeBase::kMaxLevel, UpgradeBase::kMaxLevel}, {0, 0},
  };
  CreateUpgrades();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Every row first loads a sound 12. Without this, the row that accepts the maximum would leave
    // 500 as the last sound level for whatever follows it.
    rj::Prefs().SetInt("jetpack_upgradeCount_v3", 12);
    LoadGameProgress::LoadUpgrades();
    ASSERT_EQ(upgrades.jetpackUpgrade->upgradeCount, 12);

    rj::Prefs().SetInt("jetpack_upgradeCount_v3", c.stored);
    // The capture starts after the sound load, so it counts only messages from the load of the
    // tested value.
    rj::LogCapture log;
    LoadGameProgress::LoadUpgrades();
    EXPECT_EQ(upgrades.jetpackUpgrade->upgradeCount, c.expected);
    EXPECT_EQ(rj::Prefs().GetInt("jetpack_upgradeCount_v3", -99), c.expected);
    // An accepted level loads as itself and no refused row stores 12, so a difference between the
    // two columns means a refusal and exactly one log line.
    const bool refused = c.stored != c.expected;
    EXPECT_EQ(log.CountContaining("Stored upgrade level " + std::to_string(c.stored) +
                                  " under \"jetpack_upgradeCount_v3\" is outside 0 to 500; reset to 12."),
              refused ? 1 : 0);
  }
  // With no sound level seen in this process, an unsound one resets to 0.
  LoadGameProgress::ResetLastSoundLevelsForTests();
  rj::Prefs().SetInt("rampSpeed_upgradeCount_v3", 2147483647);
  LoadGameProgress::LoadUpgrades();
  EXPECT_EQ(upgrades.rampUpgrade->upgradeCount, 0);
}

// At the maximum level nothing more is sold or granted, and every price and
// power is still a finite number.
TEST_F(ProgressTest, MaximumLevelStopsPurchasesAndKeepsEveryValueFinite) {
  CreateUpgrades();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  UpgradeBase* all[] = {upgrades.rampUpgrade.Get(), upgrades.jetpackUpgrade.Get(),
                        upgrades.offlineEarningsUpgrade.Get()};
  // Close to the largest float, about 3.4e38, but still finite.
  CurrencyManager::Instance().Set(3.0e38f);
  for (UpgradeBase* u : all) {
    u->upgradeCount = UpgradeBase::kMaxLevel;
    EXPECT_TRUE(std::isfinite(u->UpgradeCost()));
    u->BuyUpgrade();
    u->IncreaseUpgradeLevel();
    EXPECT_EQ(u->upgradeCount, UpgradeBase::kMaxLevel);
  }
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 3.0e38f);
  EXPECT_TRUE(std::isfinite(upgrades.rampUpgrade->RampSpeed()));
  EXPECT_TRUE(std::isfinite(upgrades.jetpackUpgrade->JetpackPower()));
  EXPECT_TRUE(std::isfinite(upgrades.jetpackUpgrade->JetpackDuration()));
  EXPECT_TRUE(std::isfinite(upgrades.offlineEarningsUpgrade->AmountPerMin()));
  // One level below, a purchase still goes through.
  upgrades.rampUpgrade->upgradeCount = UpgradeBase::kMaxLevel - 1;
  // The cash equals the price exactly, so this also checks that an exact amount is enough and that
  // the full price is taken, leaving 0.
  CurrencyManager::Instance().Set(upgrades.rampUpgrade->UpgradeCost());
  upgrades.rampUpgrade->BuyUpgrade();
  EXPECT_EQ(upgrades.rampUpgrade->upgradeCount, UpgradeBase::kMaxLevel);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 0.0f);
}

TEST_F(ProgressTest, VisitTimeIsTheLocalBinaryForm) {
  // Two hours ahead of UTC. The stored ticks must still equal the UTC instant, so the offset may
  // affect only the kind bits.
  clock->SetOffsetTicks(2 * 3600 * kSecond);
  LoadGameProgress::UpdateOfflineTime();
  const std::int64_t data = std::stoll(StoredVisit());
  EXPECT_LT(data, 0);  // the local kind sets the sign bit
  // The top two bits hold the kind, and local is binary 10, or 2. The cast to unsigned comes first
  // because shifting the negative value would copy the sign bit and give -2.
  EXPECT_EQ(static_cast<std::uint64_t>(data) >> 62, 2u);
  EXPECT_EQ(data & ((std::int64_t{1} << 62) - 1), clock->UtcNowTicks());  // the instant, in UTC
}

// With no stored visit there is nothing to measure from, so the call returns 0 and stores the
// present as the start of the next absence.
TEST_F(ProgressTest, FirstIdleCheckStoresNow) {
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 0.0f);
  EXPECT_EQ(StoredVisit(), NowText());
}

// One absence and its outcome. A paid absence moves the stored visit to now; an unpaid one must
// leave it alone, so that the time is not lost.
struct AbsenceRow {
  double seconds;
  float expected;
  bool moved;  // the stored visit time is set to now
  const char* why;
};

TEST_F(ProgressTest, IdleTimeIsBoundedByTheTuning) {
  // The window runs from 300 to 10800 seconds, both ends included. Five hours are 18000 seconds:
  // 10800 are paid and the other 7200 are dropped, since the visit still moves to now.
  const AbsenceRow rows[] = {
      {299.0, 0.0f, false, "below the minimum"},
      {300.0, 300.0f, true, "the minimum itself counts"},
      {301.5, 301.5f, true, "inside the window, with the fraction"},
      {10800.0, 10800.0f, true, "the maximum itself"},
      {5 * 3600.0, 10800.0f, true, "five hours are capped"},
      {-3600.0, 0.0f, false, "clock set back an hour"},
  };
  for (const AbsenceRow& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row starts from a fresh visit. Otherwise the unpaid 299 seconds of the first row would
    // carry over and the second would measure 599 instead of 300.
    LoadGameProgress::UpdateOfflineTime();
    const std::string before = StoredVisit();
    clock->AdvanceSeconds(row.seconds);
    EXPECT_EQ(LoadGameProgress::GetIdleTime(), row.expected);
    // NowText runs after the clock has advanced, while the other text was read before it, so the
    // two outcomes cannot be confused.
    EXPECT_EQ(StoredVisit(), row.moved ? NowText() : before);
  }
}

// The first check pays nothing and keeps the old visit, so the second measures 299 + 2 = 301
// seconds and passes the minimum of 300.
TEST_F(ProgressTest, ShortAbsencesAddUp) {
  LoadGameProgress::UpdateOfflineTime();
  clock->AdvanceSeconds(299.0);
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 0.0f);
  clock->AdvanceSeconds(2.0);
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 301.0f);
  EXPECT_EQ(StoredVisit(), NowText());
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 0.0f);  // just paid: the absence starts again
}

// Both bounds are changed: 11 seconds now pass the minimum of 10, and 61 are cut to the maximum of
// 60.
TEST_F(ProgressTest, IdleWindowFollowsTheTuning) {
  DynamicVariable<int64_t>::Update("I_OFFLINE_EARNINGS_MIN_DELTA_TIME", 10);
  DynamicVariable<int64_t>::Update("I_OFFLINE_EARNINGS_MAX_DELTA_TIME", 60);
  LoadGameProgress::UpdateOfflineTime();
  clock->AdvanceSeconds(11.0);
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 11.0f);
  clock->AdvanceSeconds(61.0);
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 60.0f);
}

// Were the offset of five hours counted on one side only, 600 seconds would become 18600, capped
// to 10800, or negative, paying 0.
TEST_F(ProgressTest, ElapsedTimeIgnoresAConstantLocalOffset) {
  clock->SetOffsetTicks(-5 * 3600 * kSecond);
  LoadGameProgress::UpdateOfflineTime();
  clock->AdvanceSeconds(600.0);
  EXPECT_EQ(LoadGameProgress::GetIdleTime(), 600.0f);
}

TEST_F(ProgressTest, UnreadableVisitTimeCountsAsNoAbsence) {
  // The last two numbers do parse. They are 2^62 - 1 and 2^63 - 1: the same low 62 bits of ticks
  // under different kind bits, so the date range has to reject them.
  const char* texts[] = {
      "abc",
      "",
      "12.5",
      "99999999999999999999",  // beyond 64 bits
      "4611686018427387903",   // an integer, but its ticks lie past the last valid date
      "9223372036854775807",   // the same with the UTC kind
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    rj::Prefs().SetString("saveDateTime", text);
    rj::LogCapture log;
    EXPECT_EQ(LoadGameProgress::GetIdleTime(), 0.0f);
    // An assertion that stops the test, because the next line reads the last captured log line and
    // needs one to exist.
    ASSERT_EQ(log.Count("Exception while loading the IdleTime."), 1);
    EXPECT_EQ(log.lines().back().level, rj::LogLevel::Error);
    EXPECT_EQ(StoredVisit(), text);  // left for the next round's end to overwrite
  }
}

// Before the first save the check must leave the store without a visit time; once a save exists,
// the same call leaves the visit at the current time.
TEST_F(ProgressTest, OfflineCheckBeforeAnySaveWritesNoVisitTime) {
  CreateUpgrades();
  LoadGameProgress::CheckOfflineEarnings();
  EXPECT_FALSE(rj::Prefs().HasKey("saveDateTime"));
  SaveGameProgress::Save();
  LoadGameProgress::CheckOfflineEarnings();
  EXPECT_EQ(StoredVisit(), NowText());
}

}  // namespace
