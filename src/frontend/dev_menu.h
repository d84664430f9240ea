#pragma once
// DevMenu: the developer's tuning panel inside the pause menu. It changes the
// physics (gravity and drag), switches cheats and variants, picks a camera,
// rider, soapbox or trail directly, adds cash, loads a level by index and asks
// the mediation SDK to check its integration. Nearly every control writes a
// SettingsSave property; choices that only a fresh scene can show reload the
// scene at once, or when the pause menu is left.
//
// HideIfDebug: keeps its object active only in debug builds (the isDebug flag
// of the registered GameSettings record).

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace rj {
class Slider;
class Text;
class Toggle;
}  // namespace rj

class PauseMenu;

class DevMenu : public rj::Component {
 public:
  /// Cheat and variant switches; set up with the scene (any may be absent).
  rj::Handle<rj::Toggle> unlockAllItems, infinityBoost, upForceBoost, carGliderToggle, showFPSToggle, ragdollToggle;
  /// Onboarding variant switches, one on at a time.
  rj::Handle<rj::Toggle> onboardingDefault, onboardingHeadlight, onboardingEndOfRamp;
  /// Gravity and drag, as fractions 0..1 of their ranges.
  rj::Handle<rj::Slider> gravitySlider, dragSlider;
  /// The current gravity and drag values.
  rj::Handle<rj::Text> currentValueText, currentDragValueText;
  /// Slider ranges, copied from the GameSettings record when the panel starts.
  float minGravityValue = 0.0f, maxGravityValue = 0.0f;
  float minDragValue = 0.0f, maxDragValue = 0.0f;
  /// The pause menu this panel sits in; the scene's PauseMenu when not set.
  rj::Handle<PauseMenu> pauseMenu;

  /// Cash the add-cash button gives.
  static constexpr float kCurrencyCheat = 200000.0f;

  /// gravity = min + (max - min) * value, shown and stored (the physics follows).
  void OnGravitySliderMoved(float value);
  /// drag = min + (max - min) * value, shown and stored.
  void OnDragSliderMoved(float value);
  void AddCurrency();
  void OnRagdollToggle();
  void OnInfinityBoostToggle();
  void UpForceBoostToggle();
  void CarGliderToggle();
  /// The frame-rate display follows the stored value.
  void ShowFPSToggle();
  /// A change is stored and makes leaving the pause menu restart the round.
  void OnUnlockAllItemsToggle();
  /// Keeps exactly one onboarding variant on; `value` is the toggle's
  /// OnboardingType (0 DEFAULT, 1 HEADLIGHT, 2 PERFECT_END_OF_RAMP).
  void OnNewOnboardingToggle(int value);
  /// Camera set 0 ... 5, stored, then the scene reloads.
  void Camera01();
  void Camera02();
  void Camera03();
  void Camera04();
  void Camera05();
  void Camera06();
  /// Rider 0 ... 3, stored, then the scene reloads.
  void Char01();
  void Char02();
  void Char03();
  void Char04();
  /// Soapbox 0 ... 3, stored, then the scene reloads.
  void Car01();
  void Car02();
  void Car03();
  void Car04();
  /// Trail `particle`, stored, then the scene reloads.
  void SelectParticleEffect(int particle);
  /// Unfreezes, saves progress and loads entry `pos` of the GameSettings level
  /// list. An index outside the list is logged and changes nothing.
  void LoadLevel(int pos);
  void ValidateIntegration();

  /// Shows the stored values on the controls and starts following the sliders.
  void Start() override;
  void OnDestroy() override;

 private:
  /// Unfreezes, saves progress and loads the active scene again.
  static void Reload();
  void MarkRestartOnResume();
  rj::Toggle* OnboardingToggle(int value) const;

  rj::ScopedConnection gravityMoved_, dragMoved_;
};

class HideIfDebug : public rj::Component {
 public:
  /// Deactivates the object unless a debug GameSettings record is registered.
  void Start() override;
};
