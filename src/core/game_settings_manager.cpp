#include "core/game_settings_manager.h"

#include "platform/engine/object_functions.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace {
// The registered record outlives every scene load; it is dropped only when the
// manager that registered it goes (at quit, or when a test resets the engine).
std::unique_ptr<GameSettings>& Registered() {
  static std::unique_ptr<GameSettings> record;
  return record;
}
}  // namespace

const GameSettings* GameSettingsManager::Instance() { return Registered().get(); }

bool GameSettingsManager::IsDebug() { return Registered() && Registered()->isDebug; }

void GameSettingsManager::Awake() {
  if (Registered()) {
    rj::Destroy(gameObject());
    return;
  }
  Registered() = std::make_unique<GameSettings>(settings);
  registered_ = true;
  rj::Time::SetTargetFrameRate(kTargetFrameRate);
  rj::Time::SetFixedDeltaTime(kFixedDeltaTime);
  rj::Screen::SetSleepTimeout(rj::SleepTimeout::NeverSleep);
  rj::DontDestroyOnLoad(gameObject());
}

void GameSettingsManager::OnDestroy() {
  if (registered_) Registered().reset();
}
