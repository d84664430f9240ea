#pragma once
// Small lookups shared by the in-round display components: the settings
// store's values with the store's own defaults when it is missing, the
// localized text, and pointer or key B held.

#include <cstdint>
#include <string>
#include <string_view>

namespace round_display {

/// SettingsSave::RoundsPlayed, 0 without a settings store.
std::int32_t RoundsPlayed();
/// SettingsSave::Onboarding, 0 (DEFAULT) without a settings store.
std::int32_t Onboarding();
/// SettingsSave::CameraSelection, 0 without a settings store.
std::int32_t CameraSelection();
/// TutorialManager::IsTutorial of the scene's manager, false without one.
bool IsTutorial();
/// LocalizationManager::GetText(key), "Undefined" without a manager.
std::string LocalizedText(std::string_view key);
/// The primary pointer (a touch or mouse button 0) or key B is held.
bool PointerOrKeyBHeld();

}  // namespace round_display
