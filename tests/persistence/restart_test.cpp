// A restart through a real SQLite store file: settings, per-item state and
// progress come back as they were left.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "economy/currency_manager.h"
#include "economy/upgrades_manager.h"
#include "persistence/game_test_fixture.h"
#include "persistence/load_game_progress.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/store/sqlite_preference_store.h"
#include "round/score_manager.h"

namespace {

using persistence_testing::GameTest;

// Drives two launches against one folder. Launch empties the runtime, opens the store from its
// file, rebuilds the components that hold state and then loads the saved progress. The test
// changes values in the first launch, saves, launches again and compares, so the new SettingsSave
// can only know the old values through the store.
class RestartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    folder_ = DataFolder();
  }

  // One launch of the app: the runtime starts over and the store is opened from its file.
  void Launch() {
    rj::Engine::Instance().Reset();
    // The argument of the next call is evaluated before the call itself, so without this line the
    // file would be opened again while the previous store is still installed.
    rj::SetPrefs(nullptr);
    rj::SetPrefs(rj::SqlitePreferenceStore::OpenInFolder(folder_));
    // Registered before SettingsSave is added, because its load depends on these settings, for
    // example on isDebug.
    RegisterSettings(GameSettings{});
    rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>();
    UpgradesManager& upgrades = UpgradesManager::Instance();
    // The upgrades must exist and be linked before LoadSavedGame runs, since the loaded counts are
    // read back through these handles. The objects of the previous launch went with the engine
    // reset, so each launch links new ones.
    upgrades.rampUpgrade = rj::MakeHandle(rj::GameObject::Create("Ramp").AddComponent<RampUpgrade>());
    upgrades.jetpackUpgrade = rj::MakeHandle(rj::GameObject::Create("Jetpack").AddComponent<JetpackUpgrade>());
    upgrades.offlineEarningsUpgrade =
        rj::MakeHandle(rj::GameObject::Create("Offline").AddComponent<OfflineEarningsUpgrade>());
    LoadGameProgress::LoadSavedGame();
  }

  std::filesystem::path folder_;
};

TEST_F(RestartTest, EverythingComesBack) {
  Launch();
  SettingsSave& before = *SettingsSave::GetInstance();
  // The values differ from those of a fresh install (language -1, gravity 60, drag 0.15), so a
  // load that falls back to defaults fails the checks.
  before.SetLastSubmittedDistance(42);
  before.SetRoundsPlayed(3);
  before.SetPersonalizedAds(false);
  before.SetLocalizationSelectedLanguage(4);
  before.SetGravityValue(33.25f);
  before.SetDragValue(0.3f);
  before.SetCarSelection(2);
  before.UnblockCar(2);
  before.UnblockChar(7);
  before.CarVideoWatched(3);
  before.CarVideoWatched(3);
  before.SetVibrate(false);
  CurrencyManager::Instance().Set(1234.5f);
  UpgradesManager::Instance().rampUpgrade->upgradeCount = 5;
  UpgradesManager::Instance().offlineEarningsUpgrade->upgradeCount = 2;
  ScoreManager::Instance().bestScore = 88.5f;
  // Called after the last change and before the relaunch, so that currency, upgrade counts and
  // best score are saved as they stand now.
  SaveGameProgress::Save();

  Launch();
  SettingsSave& after = *SettingsSave::GetInstance();
  EXPECT_EQ(after.LastSubmittedDistance(), 42);
  EXPECT_EQ(after.RoundsPlayed(), 3);
  EXPECT_FALSE(after.PersonalizedAds());
  // Not touched in the first launch: turning personalized ads off must leave analytics at its
  // default of true.
  EXPECT_TRUE(after.AnalyticsOn());
  EXPECT_EQ(after.LocalizationSelectedLanguage(), 4);
  EXPECT_EQ(after.GravityValue(), 33.25f);
  EXPECT_EQ(after.DragValue(), 0.3f);
  EXPECT_EQ(after.CarSelection(), 2);
  EXPECT_FALSE(after.ShouldVibrate());
  EXPECT_TRUE(after.IsCarAvailable(2));
  EXPECT_TRUE(after.IsCarAvailable(0));  // the base soapbox of the first launch
  EXPECT_TRUE(after.IsCharAvailable(7));
  // Character 8 was not unlocked, so a load that unlocks everything is caught here.
  EXPECT_FALSE(after.IsCharAvailable(8));
  EXPECT_EQ(after.GetCarVideoCount(3), 2);
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 1234.5f);
  EXPECT_EQ(ScoreManager::Instance().bestScore, 88.5f);
  EXPECT_EQ(UpgradesManager::Instance().rampUpgrade->upgradeCount, 5);
  // The jetpack count stays 0 while its neighbours hold 5 and 2, which shows that counts are not
  // mixed up between upgrades.
  EXPECT_EQ(UpgradesManager::Instance().jetpackUpgrade->upgradeCount, 0);
  EXPECT_EQ(UpgradesManager::Instance().offlineEarningsUpgrade->upgradeCount, 2);
}

}  // namespace
