/*
 * Drives one round through its states: a touch seen in a physics step leads to StartGame, and
 * RoundComplete later counts, reports and saves the round. The state checks at the top of both
 * make repeated calls harmless. Progress is loaded in Awake and saved at round end, before a
 * reload and at quit. Update only runs down the vibration throttle that Vibrate sets.
 */
#include "core/game_manager.h"

#include <exception>
#include <vector>

#include "ads/ads_frequency_manager.h"
#include "ads/vantry.h"
#include "ads/vantry_store_rate.h"
#include "analytics/analytics_manager.h"
#include "analytics/session_recording_manager.h"
#include "core/customization_manager.h"
#include "persistence/load_game_progress.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/event_system.h"
#include "round/car_selector.h"
#include "round/my_camera.h"
#include "round/player.h"
#include "round/score_manager.h"
#include "round/sling_shot.h"

namespace {

int RoundsPlayed() {
  SettingsSave* s = SettingsSave::GetInstance();
  return s ? s->RoundsPlayed() : 0;
}

}  // namespace

void GameManager::Awake() {
  rampAmplifier_ = 1.0f;
  isGoingDown_ = false;
  LoadGameProgress::LoadSavedGame();
  gameState = GameState::menu;
}

void GameManager::Start() {
  if (rj::GameObject* car = CarSelector::Instance().GetCar()) player = rj::Handle<Player>(car->GetComponent<Player>());
}

void GameManager::FixedUpdate() { CheckStartTouch(); }

// On a screen 2000 high, a touch at y = 1499 passes and one at 1500 does not. If several physics
// steps see the same beginning touch, StartGame ignores the repeats.
void GameManager::CheckStartTouch() {
  if (rj::Input::touchCount() == 0) return;
  const rj::Touch touch = rj::Input::GetTouch(0);
  if (touch.phase != rj::TouchPhase::Began) return;
  // Touches in the top quarter of the screen never start a round.
  if (!(touch.position.y < 0.75f * static_cast<float>(rj::Screen::height()))) return;
  if (IsPointerOverUIObject()) return;
  GameManager::Instance().StartGame();
}

// With no event system nothing can cover the touch, so the answer is false and the touch may start
// a round.
bool GameManager::IsPointerOverUIObject() {
  rj::EventSystem* events = rj::EventSystem::current();
  if (events == nullptr) return false;
  std::vector<rj::RaycastResult> results;
  events->RaycastAll(static_cast<rj::Vector2>(rj::Input::mousePosition()), results);
  return !results.empty();
}

void GameManager::StartGame() {
  if (gameState == GameState::started) return;
  // The round is not counted yet, hence the + 1: with 0 rounds stored this marks jump 1, and
  // RoundComplete marks the end of jump 1 after counting.
  SessionRecordingManager::LogJumpStart(RoundsPlayed() + 1);
  if (SlingShot* sling = SlingShot::Instance()) {
    sling->ReleaseCharacters();
    sling->LetGo();
  }
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogFirstJump();
  gameState = GameState::started;
  if (Player* p = player.Get()) p->UpdateValues();
  if (rj::GameObject* m = menu.Get()) m->SetActive(false);
  if (rj::GameObject* g = gameplayMenu.Get()) g->SetActive(true);
  MyCamera::Instance().ActivateTakeOffCamera();
  Vibrate(CustomizationManager::Instance().TapToStartVibration, true);
}

void GameManager::RoundComplete() {
  if (gameState == GameState::roundComplete) return;
  LoadGameProgress::UpdateOfflineTime();
  if (AdsFrequencyManager::Instance() && VantryStoreRate::Instance()) Vantry::Instance().PlayedLevel();
  // A standard exception from the submission must not stop the steps below, or the round would be
  // neither counted nor saved.
  try {
    ScoreManager::Instance().SubmitDistance();
  } catch (const std::exception&) {
    // The round still ends, is counted and saved.
  }
  // Counting comes before the recorder calls, because the jump number and the round limit both
  // depend on the new total.
  if (SettingsSave* s = SettingsSave::GetInstance()) s->SetRoundsPlayed(s->RoundsPlayed() + 1);
  if (SessionRecordingManager* recorder = SessionRecordingManager::Instance()) {
    SessionRecordingManager::LogJumpEnd(RoundsPlayed());
    recorder->CheckEndRound();
  }
  gameState = GameState::roundComplete;
  if (rj::GameObject* g = gameplayMenu.Get()) g->SetActive(false);
  if (rj::GameObject* r = roundCompleteMenu.Get()) r->SetActive(true);
  SaveGameProgress::Save();
}

// Saving comes first because the reloaded scene's Awake loads the saved game again.
void GameManager::Restart() {
  SaveGameProgress::Save();
  rj::SceneManager::LoadScene(rj::SceneManager::GetActiveScene().buildIndex());
}

void GameManager::OnApplicationQuit() { SaveGameProgress::Save(); }

// A forced vibration ignores the throttle window but still restarts it. With a window of 0.25 s
// and frames of 0.1 s, lastVibration goes 0.15, 0.05, -0.05, so unforced calls play again after
// the third Update.
void GameManager::Vibrate(rj::HapticTypes type, bool force) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr || !s->ShouldVibrate()) return;
  if (!force && lastVibration > 0.0f) return;
  rj::Haptics::Play(type);
  lastVibration = CustomizationManager::Instance().waitTimeBetweenBoostVibrations;
}

void GameManager::StartGoingDown(float rampAmplifier) {
  SetRampAmplifier(rampAmplifier);
  SetIsGoingDown(true);
}

void GameManager::Update() {
  if (lastVibration > 0.0f) lastVibration -= rj::Time::deltaTime();
}
