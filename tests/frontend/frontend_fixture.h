#pragma once
// Fixture of the front-end tests: a clean runtime, tuning table and memory
// store, the shipped assets, stand-in analytics, an optional GameSettings
// record, the settings store, and a stand-in game scene ("Game", build index 0)
// whose loads are counted, beside a counted "GDPRStep".

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_runtime_test.h"
#include "analytics/analytics_manager.h"
#include "core/game_settings_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/game_analytics.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"

namespace frontend_testing {

class FrontendTest : public GameRuntimeTest {
 protected:
  void SetUp() override {
    GameRuntimeTest::SetUp();
    rj::SetGameAnalytics(nullptr);
    gameAnalytics = rj::LocalGameAnalytics::Installed();
  }
  /// Registers a GameSettings record, as the loading scene's manager does.
  static void RegisterSettings(GameSettings record) {
    rj::GameObject& object = rj::GameObject::Create("GameSettingsManager");
    object.SetActive(false);
    object.AddComponent<GameSettingsManager>().settings = std::move(record);
    object.SetActive(true);
  }

  /// The settings store and the analytics manager (kept across loads).
  SettingsSave& CreateServices() {
    settings = &rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>();
    rj::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    return *settings;
  }

  /// Loads the stand-in game scene built by `build` and runs its first frame.
  void LoadGame(std::function<void(rj::Scene&)> build) {
    rj::SceneManager::RegisterScene("Game", [this, build](rj::Scene& scene) {
      ++gameLoads;
      if (build) build(scene);
    });
    rj::SceneManager::RegisterScene("GDPRStep", [this](rj::Scene&) { ++gdprLoads; });
    rj::SceneManager::RegisterScene("Other", [this](rj::Scene&) { ++otherLoads; });
    rj::SceneManager::LoadScene("Game");
    Frames(1);
  }

  static void Frames(int n) { rj::Engine::Instance().RunFrames(n); }

  /// Design-event ids the game-analytics stand-in received, oldest first.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> ids;
    for (const rj::SdkRecord& r : gameAnalytics->journal().records())
      if (r.name == "AddDesignEvent") ids.push_back(r.Text("eventId"));
    return ids;
  }

  SettingsSave* settings = nullptr;
  rj::LocalGameAnalytics* gameAnalytics = nullptr;
  int gameLoads = 0, gdprLoads = 0, otherLoads = 0;
};

}  // namespace frontend_testing
