/*
 * Slides a switch handle between two positions while blending the background colour, one frame at
 * a time. Awake measures the positions, Start in each switch kind takes the first one from the
 * settings store and draws it, and a tap only sets a flag that Update then works off. When a slide
 * ends, isOn flips and OnSwitched copies it into the edited choices. The analytics and
 * personalised-ads switches keep their progress in statics, which outlive a scene.
 */
#include "analytics/toggle_controller.h"

#include <string>

#include "localization/localization_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/process_state.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// --- shared switch -----------------------------------------------------------

float ToggleControllerAnalytics::t = 0.0f;
float ToggleControllerPersonalisedAds::t = 0.0f;

namespace {
// A slide cut short would leave its static progress part-way, and the next one would begin from
// there, so the process reset puts both back to 0. The bool exists only so that its initialisation
// registers the callback.
[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset([] {
  ToggleControllerAnalytics::t = 0.0f;
  ToggleControllerPersonalisedAds::t = 0.0f;
});
}  // namespace

// The two positions mirror each other around x = 0. A switch width of 200, a handle width of 60
// and an inset of 5 give 100 - 30 - 5 = 65 for on and -65 for off. A missing handle or area counts
// as width 0.
void ConsentSwitch::Awake() {
  rj::GameObject* handleObject = handle.Get();
  handleTransform = rj::Handle<rj::RectTransform>(handleObject ? handleObject->GetComponent<rj::RectTransform>() : nullptr);
  handleSize = handleTransform ? handleTransform->rect().width : 0.0f;
  const float switchWidth = toggle ? toggle->rect().width : 0.0f;
  onPosX = (switchWidth * 0.5f - handleSize * 0.5f) - handleOffset;
  offPosX = -onPosX;
}

void ConsentSwitch::Switching() { switching = true; }

// isOn keeps the old position during the whole slide, so start and target are read from it afresh
// each frame, and a further tap meanwhile changes nothing.
void ConsentSwitch::Update() {
  if (!switching) return;
  float& t = Progress();
  const float step = speed * rj::Time::unscaledDeltaTime();
  const rj::Color from = isOn ? onColorBg : offColorBg;
  const rj::Color to = isOn ? offColorBg : onColorBg;

  // The progress moves once for the colour and once more for the handle, so
  // the handle leads the colour by one step.
  t += step;
  if (rj::Image* background = toggleBgImage.Get()) background->SetColor(rj::Color::Lerp(from, to, t));
  OnColourStep(to, !isOn);

  t += step;
  if (rj::RectTransform* rt = handleTransform.Get()) {
    const float x = rj::Mathf::Lerp(isOn ? onPosX : offPosX, isOn ? offPosX : onPosX, t);
    rt->SetAnchoredPosition({x, 0.0f});
  }

  // The test is strict: with a step of 0.25 the second frame ends at exactly 1, and a third is
  // needed to finish. The flip must come before OnSwitched, which stores isOn as the new position.
  if (t > 1.0f) {
    switching = false;
    t = 0.0f;
    isOn = !isOn;
    OnSwitched();
  }
}

PersistentDataGDPR* ConsentSwitch::FindPersistentData() {
  if (!persistentData) {
    rj::GameObject* holder = data.Get();
    persistentData = rj::Handle<PersistentDataGDPR>(holder ? holder->GetComponent<PersistentDataGDPR>() : nullptr);
  }
  return persistentData.Get();
}

void ConsentSwitch::ShowPosition() {
  if (rj::Image* background = toggleBgImage.Get()) background->SetColor(isOn ? onColorBg : offColorBg);
  if (rj::RectTransform* rt = handleTransform.Get()) rt->SetAnchoredPosition({isOn ? onPosX : offPosX, 0.0f});
}

// --- consent switch ----------------------------------------------------------

void ToggleController::Start() {
  FindPersistentData();
  // Without a settings store, isOn keeps the value it already had.
  if (const SettingsSave* settings = SettingsSave::GetInstance()) isOn = settings->GDPRAgreed();
  ShowPosition();
  ShowPlayButton(isOn ? onColorBg : offColorBg, isOn);
}

// Runs from the first frame of a slide, so the Play button takes its target colour and state at
// once, not when the handle arrives.
void ToggleController::OnColourStep(rj::Color target, bool towardsOn) { ShowPlayButton(target, towardsOn); }

void ToggleController::OnSwitched() {
  if (PersistentDataGDPR* choices = FindPersistentData()) choices->consentOn = isOn;
}

void ToggleController::ShowPlayButton(rj::Color color, bool interactable) {
  rj::Button* button = playButton.Get();
  if (button == nullptr) return;
  if (rj::Image* image = button->GetComponent<rj::Image>()) image->SetColor(color);
  button->SetInteractable(interactable);
}

// --- analytics switch --------------------------------------------------------

void ToggleControllerAnalytics::Start() {
  FindPersistentData();
  if (const SettingsSave* settings = SettingsSave::GetInstance()) isOn = settings->AnalyticsOn();
  ShowPosition();
}

void ToggleControllerAnalytics::CheckAnalyticsChoice() {
  if (const PersistentDataGDPR* choices = FindPersistentData()) isOn = choices->analyticsOn;
}

void ToggleControllerAnalytics::OnSwitched() {
  if (PersistentDataGDPR* choices = FindPersistentData()) choices->analyticsOn = isOn;
}

// --- personalised-ads switch -------------------------------------------------

void ToggleControllerPersonalisedAds::Start() {
  FindPersistentData();
  CheckPersonalisedAds();
  if (const SettingsSave* settings = SettingsSave::GetInstance()) isOn = settings->PersonalizedAds();
  ShowPosition();
}

// The caption is refreshed even when no edited choices are found; it then follows the current
// isOn.
void ToggleControllerPersonalisedAds::CheckPersonalisedAds() {
  if (const PersistentDataGDPR* choices = FindPersistentData()) isOn = choices->personalisedAds;
  ShowCaption();
}

void ToggleControllerPersonalisedAds::OnSwitched() {
  if (PersistentDataGDPR* choices = FindPersistentData()) choices->personalisedAds = isOn;
  ShowCaption();
}

void ToggleControllerPersonalisedAds::ShowCaption() {
  rj::GameObject* caption = seePersonalisedAds.Get();
  rj::Text* text = caption ? caption->GetComponent<rj::Text>() : nullptr;
  if (text == nullptr) return;
  std::string shown(isOn ? kCaptionOn : kCaptionOff);
  if (const LocalizationManager* localization = LocalizationManager::Instance()) {
    std::string localized = localization->GetText(isOn ? kCaptionOnKey : kCaptionOffKey);
    // kUndefined is no caption to show, so the built-in text stays in that case.
    if (localized != LocalizationManager::kUndefined) shown = std::move(localized);
  }
  text->SetText(std::move(shown));
}
