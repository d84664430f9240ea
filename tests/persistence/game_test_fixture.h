#pragma once
// Fixture for tests of game components: a freshly reset runtime, tuning table,
// store (a recording one over memory), haptics, culture and a manual wall clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/game_settings_manager.h"
#include "economy/currency_manager.h"
#include "persistence/recording_store.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/haptics.h"
#include "platform/text/culture.h"
#include "rampjet_test.h"
#include "tuning/dvr.h"

namespace persistence_testing {

/// 2024-01-01T00:00:00Z in ticks.
inline constexpr std::int64_t kNewYear2024Ticks = 638'396'640'000'000'000;

class GameTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
    store = &InstallRecordingStore();
    rj::SetCurrentCulture("en-US");
    clock = std::make_shared<rj::ManualWallClock>(kNewYear2024Ticks, 0);
    rj::WallClock::Set(clock);
  }


  /// Adds a T to a new object and lets `setup` set its fields before Awake runs.
  template <class T, class Setup>
  T& AddBeforeAwake(const std::string& name, Setup setup) {
    rj::GameObject& object = rj::GameObject::Create(name);
    object.SetActive(false);
    T& component = object.template AddComponent<T>();
    setup(component);
    object.SetActive(true);
    return component;
  }

  /// Registers a game settings record (as the first scene's manager does).
  void RegisterSettings(GameSettings settings) {
    AddBeforeAwake<GameSettingsManager>("GameSettingsManager",
                                        [&](GameSettingsManager& m) { m.settings = std::move(settings); });
  }

  RecordingStore* store = nullptr;
  std::shared_ptr<rj::ManualWallClock> clock;
};

}  // namespace persistence_testing
