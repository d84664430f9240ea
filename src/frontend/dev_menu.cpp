/*
 * Connects the panel's controls to the stored settings. Start shows the stored values without
 * raising toggle events and then follows the two sliders; after that each handler reads its
 * control and writes the matching setting. Choices that need a fresh scene take one of two paths:
 * the camera, rider, car and trail buttons store and call Reload at once, while the unlock and
 * onboarding toggles set a flag on the PauseMenu, which restarts the round on resume.
 */
#include "frontend/dev_menu.h"

#include <functional>
#include <string>

#include "ads/vantry.h"
#include "core/game_settings_manager.h"
#include "core/onboarding_type.h"
#include "economy/currency_manager.h"
#include "frontend/pause_menu.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/text/to_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

void ShowStored(const rj::Handle<rj::Toggle>& toggle, bool value) {
  // Showing the stored value is not a change: the handlers stay quiet.
  if (rj::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(value);
}

// An absent toggle counts as off, so a handler that reads one stores false.
bool IsOn(const rj::Handle<rj::Toggle>& toggle) {
  const rj::Toggle* t = toggle.Get();
  return t != nullptr && t->isOn();
}

void ShowValue(const rj::Handle<rj::Text>& text, float value) {
  if (rj::Text* t = text.Get()) t->SetText(rj::ToText(value));
}

// Places `slider` at `value`'s fraction of min..max, then has it call `moved`.
rj::ScopedConnection SetUpSlider(rj::Slider* slider, float min, float max, float value,
                                 std::function<void(float)> moved) {
  if (slider == nullptr) return {};
  // An empty range has no fraction to show; the slider stays at its start.
  slider->SetValue(max != min ? (value - min) / (max - min) : 0.0f);
  // Subscribed only after the slider has been placed, so that placing it cannot reach `moved`.
  return slider->onValueChanged.SubscribeScoped(std::move(moved));
}

}  // namespace

// The ranges are copied before the sliders are set up, since both the placing and the handlers
// compute with them. Without settings the method returns early: the controls keep their scene
// state and the sliders are not followed.
void DevMenu::Start() {
  SettingsSave* settings = SettingsSave::GetInstance();
  if (const GameSettings* record = GameSettingsManager::Instance()) {
    minGravityValue = record->minGravitySlider;
    maxGravityValue = record->maxGravitySlider;
    minDragValue = record->minDragSlider;
    maxDragValue = record->maxDragSlider;
  }
  if (settings == nullptr) return;

  ShowStored(unlockAllItems, settings->UnlockAllItems());
  ShowStored(infinityBoost, settings->InfinityBoost());
  ShowStored(upForceBoost, settings->UpBoostForce());
  ShowStored(carGliderToggle, settings->CarGlider());
  ShowStored(showFPSToggle, settings->ShowFPS());
  ShowStored(ragdollToggle, settings->Ragdoll());

  const int onboarding = settings->Onboarding();
  // Any other stored number leaves the three toggles as the scene set them.
  if (onboarding >= 0 && onboarding <= 2) {
    ShowStored(onboardingDefault, onboarding == 0);
    ShowStored(onboardingHeadlight, onboarding == 1);
    ShowStored(onboardingEndOfRamp, onboarding == 2);
  }

  ShowValue(currentValueText, settings->GravityValue());
  // With a range of -20 to -5 and a stored gravity of -10, the slider goes to 10 / 15, about 0.67;
  // OnGravitySliderMoved turns that fraction back into -10.
  gravityMoved_ = SetUpSlider(gravitySlider.Get(), minGravityValue, maxGravityValue, settings->GravityValue(),
                              [this](float value) { OnGravitySliderMoved(value); });
  ShowValue(currentDragValueText, settings->DragValue());
  dragMoved_ = SetUpSlider(dragSlider.Get(), minDragValue, maxDragValue, settings->DragValue(),
                           [this](float value) { OnDragSliderMoved(value); });
}

// The slider handlers capture `this`, so both are cut off before the panel goes away.
void DevMenu::OnDestroy() {
  gravityMoved_.Disconnect();
  dragMoved_.Disconnect();
}

// The text follows the slider even when there are no settings to store the value in.
void DevMenu::OnGravitySliderMoved(float value) {
  const float gravity = minGravityValue + (maxGravityValue - minGravityValue) * value;
  ShowValue(currentValueText, gravity);
  if (SettingsSave* settings = SettingsSave::GetInstance()) settings->SetGravityValue(gravity);
}

void DevMenu::OnDragSliderMoved(float value) {
  const float drag = minDragValue + (maxDragValue - minDragValue) * value;
  ShowValue(currentDragValueText, drag);
  if (SettingsSave* settings = SettingsSave::GetInstance()) settings->SetDragValue(drag);
}

void DevMenu::AddCurrency() { CurrencyManager::Instance().Add(kCurrencyCheat); }

void DevMenu::OnRagdollToggle() {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetRagdoll(IsOn(ragdollToggle));
}

void DevMenu::OnInfinityBoostToggle() {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetInfinityBoost(IsOn(infinityBoost));
}

void DevMenu::UpForceBoostToggle() {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetUpBoostForce(IsOn(upForceBoost));
}

void DevMenu::CarGliderToggle() {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetCarGlider(IsOn(carGliderToggle));
}

void DevMenu::ShowFPSToggle() {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetShowFPS(IsOn(showFPSToggle));
}

void DevMenu::OnUnlockAllItemsToggle() {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return;
  const bool on = IsOn(unlockAllItems);
  // Only a real change goes on: a toggle event that repeats the stored value must not force a
  // restart on resume.
  if (on == s->UnlockAllItems()) return;
  s->SetUnlockAllItems(on);
  MarkRestartOnResume();
}

// Null means either an unknown number or an absent toggle; the callers treat both alike.
rj::Toggle* DevMenu::OnboardingToggle(int value) const {
  switch (value) {
    case 0: return onboardingDefault.Get();
    case 1: return onboardingHeadlight.Get();
    case 2: return onboardingEndOfRamp.Get();
    default: return nullptr;
  }
}

// Example with 0 stored and toggle 1 switched on: toggle 0 is switched off, 1 is stored and a
// restart is requested. If switching toggle 0 off calls back here with 0, that call finds toggle 1
// on and changes nothing. Switching toggle 1 off later leaves none on, so it is switched on again;
// 1 is already stored, so this asks for no further restart.
void DevMenu::OnNewOnboardingToggle(int value) {
  SettingsSave* s = SettingsSave::GetInstance();
  rj::Toggle* toggle = OnboardingToggle(value);
  if (s == nullptr || toggle == nullptr) return;
  if (toggle->isOn() && s->Onboarding() != value) {
    for (int other = 0; other <= 2; ++other) {
      if (other == value) continue;
      if (rj::Toggle* t = OnboardingToggle(other)) t->SetIsOn(false);
    }
    s->SetOnboarding(value);
    MarkRestartOnResume();
    return;
  }
  // A variant cannot be left without one: the last toggle switched off comes back on.
  bool anyOn = false;
  for (int v = 0; v <= 2; ++v) {
    const rj::Toggle* t = OnboardingToggle(v);
    anyOn = anyOn || (t != nullptr && t->isOn());
  }
  if (!anyOn) toggle->SetIsOn(true);
}

// Only sets the menu's flag and leaves the restart to it; without a PauseMenu nothing is marked.
void DevMenu::MarkRestartOnResume() {
  PauseMenu* menu = pauseMenu.Get();
  if (menu == nullptr) menu = rj::FindObjectOfType<PauseMenu>(true);
  if (menu != nullptr) menu->ReloadOnExit();
}

// The pause menu holds the time scale at 0, so it goes back to 1 before the load. Progress is
// saved while the current scene is still there.
void DevMenu::Reload() {
  rj::Time::SetTimeScale(1.0f);
  SaveGameProgress::Save();
  rj::SceneManager::LoadScene(rj::SceneManager::GetActiveScene().buildIndex());
}

namespace {
// Without settings the choice is not stored, yet the calling button still reloads the scene.
void SelectCamera(int camera) {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetCameraSelection(camera);
}
void SelectChar(int rider) {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetCharSelection(rider);
}
void SelectCar(int car) {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetCarSelection(car);
}
}  // namespace

// Button names count from 1 and stored numbers from 0: Camera03 stores 2. Storing comes before
// Reload so that the fresh scene can read the new choice.
void DevMenu::Camera01() {
  SelectCamera(0);
  Reload();
}
void DevMenu::Camera02() {
  SelectCamera(1);
  Reload();
}
void DevMenu::Camera03() {
  SelectCamera(2);
  Reload();
}
void DevMenu::Camera04() {
  SelectCamera(3);
  Reload();
}
void DevMenu::Camera05() {
  SelectCamera(4);
  Reload();
}
void DevMenu::Camera06() {
  SelectCamera(5);
  Reload();
}
void DevMenu::Char01() {
  SelectChar(0);
  Reload();
}
void DevMenu::Char02() {
  SelectChar(1);
  Reload();
}
void DevMenu::Char03() {
  SelectChar(2);
  Reload();
}
void DevMenu::Char04() {
  SelectChar(3);
  Reload();
}
// Shifted by one like the cameras and riders: Car04 stores 3.
void DevMenu::Car01() {
  SelectCar(0);
  Reload();
}
void DevMenu::Car02() {
  SelectCar(1);
  Reload();
}
void DevMenu::Car03() {
  SelectCar(2);
  Reload();
}
void DevMenu::Car04() {
  SelectCar(3);
  Reload();
}

void DevMenu::SelectParticleEffect(int particle) {
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetParticleEffect(particle);
  Reload();
}

void DevMenu::LoadLevel(int pos) {
  const GameSettings* record = GameSettingsManager::Instance();
  // Tested before anything changes, so a refused index leaves the time scale alone and saves
  // nothing. A list of three levels accepts 0 to 2; a missing record is refused and logged the
  // same way.
  if (record == nullptr || pos < 0 || pos >= static_cast<int>(record->levelList.size())) {
    rj::Log::Warning("DevMenu: no level at index " + std::to_string(pos));
    return;
  }
  rj::Time::SetTimeScale(1.0f);
  SaveGameProgress::Save();
  rj::SceneManager::LoadScene(record->levelList[static_cast<size_t>(pos)]);
}

void DevMenu::ValidateIntegration() { Vantry::Instance().ValidateMediationIntegration(); }

// Checked once, when the object starts; nothing here switches it back on later.
void HideIfDebug::Start() {
  if (!GameSettingsManager::IsDebug()) gameObject().SetActive(false);
}
