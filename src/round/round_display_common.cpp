/*
 * Answers small questions about settings, tutorial state, text and input, giving a fallback value
 * when the manager behind them is absent. Nothing is cached here, so each call asks the manager
 * again.
 */
#include "round/round_display_common.h"

#include "localization/localization_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/input.h"
#include "round/tutorial_manager.h"

namespace round_display {

std::int32_t RoundsPlayed() {
  const SettingsSave* s = SettingsSave::GetInstance();
  return s ? s->RoundsPlayed() : 0;
}

std::int32_t Onboarding() {
  const SettingsSave* s = SettingsSave::GetInstance();
  return s ? s->Onboarding() : 0;
}

std::int32_t CameraSelection() {
  const SettingsSave* s = SettingsSave::GetInstance();
  return s ? s->CameraSelection() : 0;
}

bool IsTutorial() {
  const TutorialManager* t = TutorialManager::Instance();
  return t != nullptr && t->IsTutorial();
}

// Returns an owned string in both cases, so the caller can keep it after the manager is gone.
std::string LocalizedText(std::string_view key) {
  if (const LocalizationManager* l = LocalizationManager::Instance()) return l->GetText(key);
  return std::string(LocalizationManager::kUndefined);
}

bool PointerOrKeyBHeld() { return rj::Input::GetMouseButton(0) || rj::Input::GetKey(rj::KeyCode::B); }

}  // namespace round_display
