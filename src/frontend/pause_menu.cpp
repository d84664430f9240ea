/*
 * Freezes the game behind a settings menu and shows the frame rate on request. Pausing sets the
 * time scale to 0; resume, restart and the privacy settings each set it back to 1 before they do
 * anything that loads a scene. Resume hides the panel or, once ReloadOnExit has been called,
 * restarts the round. The frame-rate classes work apart from the menu: ShowFPS switches an object
 * on and off, and FrameRateCounter writes the number.
 */
#include "frontend/pause_menu.h"

#include <cmath>
#include <string>

#include "analytics/analytics_manager.h"
#include "core/game_manager.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

void SetActive(const rj::Handle<rj::GameObject>& object, bool active) {
  if (rj::GameObject* go = object.Get()) go->SetActive(active);
}

// The stored instance comes first and the scene is searched only when there is none; null means
// that neither gave a GameManager.
GameManager* RoundDriver() {
  GameManager* game = GameManager::StoredInstance();
  return game != nullptr ? game : rj::FindObjectOfType<GameManager>();
}

// GameManager::Restart: save progress and reload the scene. A scene without a
// round driver does the same, so leaving the menu always works.
void RestartRound() {
  if (GameManager* game = RoundDriver()) {
    game->Restart();
    return;
  }
  SaveGameProgress::Save();
  rj::SceneManager::LoadScene(rj::SceneManager::GetActiveScene().buildIndex());
}

}  // namespace

void PauseMenu::Start() {
  reloadOnExit = false;
  if (rj::Toggle* toggle = vibrationToggle.Get()) {
    const SettingsSave* settings = SettingsSave::GetInstance();
    // Showing the stored choice is not a choice of the player: nothing is written.
    toggle->SetIsOnWithoutNotify(settings != nullptr && settings->ShouldVibrate());
  }
  SetActive(pauseMenu, false);
  SetActive(languageMenu, false);
}

void PauseMenu::OnPausePressed() {
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogFirstButtonClicked(kButtonName);
  rj::Time::SetTimeScale(0.0f);
  SetActive(pauseMenu, true);
}

void PauseMenu::OnUnpausePressed() {
  rj::Time::SetTimeScale(1.0f);
  // On a restart the panel is left as it is, because the reloaded scene's Start hides it.
  if (reloadOnExit) {
    RestartRound();
  } else {
    SetActive(pauseMenu, false);
  }
}

void PauseMenu::RestartLevel() {
  rj::Time::SetTimeScale(1.0f);
  RestartRound();
}

void PauseMenu::OnVibrationToggleClicked() {
  const rj::Toggle* toggle = vibrationToggle.Get();
  SettingsSave* settings = SettingsSave::GetInstance();
  if (toggle == nullptr || settings == nullptr) return;
  settings->SetVibrate(toggle->isOn());
}

void PauseMenu::OpenLanguageMenu() { SetActive(languageMenu, true); }

void PauseMenu::CloseLanguageMenu() { SetActive(languageMenu, false); }

void PauseMenu::OnLanguageSelected(std::int32_t languageId) {
  // The store raises its change event only for a new number, and the manager
  // re-derives its language on that event.
  if (SettingsSave* settings = SettingsSave::GetInstance()) settings->SetLocalizationSelectedLanguage(languageId);
}

void PauseMenu::OnGDPRClicked() {
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->ClickedOnGDPROnSettings();
  rj::Time::SetTimeScale(1.0f);
  rj::SceneManager::LoadScene(kPrivacyScene);
}

void PauseMenu::ReloadOnExit() { reloadOnExit = true; }

void ShowFPS::Start() {
  // The stored setting is applied first, since the event only tells of later values. Without
  // settings the display is hidden and nothing is followed.
  SettingsSave* settings = SettingsSave::GetInstance();
  CheckFPSDisplay(settings != nullptr && settings->ShowFPS());
  if (settings != nullptr)
    fpsChanged_ = settings->OnFPSValueChanged.SubscribeScoped([this](bool value) { CheckFPSDisplay(value); });
}

// The handler captures `this`, so it must not outlive the component.
void ShowFPS::OnDestroy() { fpsChanged_.Disconnect(); }

void ShowFPS::CheckFPSDisplay(bool value) { SetActive(FPS, value); }

void FrameRateCounter::Start() {
  if (!text) text = rj::MakeHandle(GetComponent<rj::Text>());
}

void FrameRateCounter::Update() {
  ++frames_;
  elapsed_ += rj::Time::unscaledDeltaTime();
  if (elapsed_ < kSampleSeconds) return;
  // Divides by the time that really passed, not by kSampleSeconds: 31 frames in 0.52 s give 59.6,
  // shown as 60 FPS. elapsed_ is at least 0.5 here, so the divisor is not zero.
  if (rj::Text* t = text.Get()) t->SetText(std::to_string(std::lround(frames_ / elapsed_)) + " FPS");
  frames_ = 0;
  elapsed_ = 0.0f;
}
