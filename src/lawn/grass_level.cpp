/*
 * Follows one yard from its tiles' reports to cash, combo, pickup and the move to the next yard.
 * Start gathers the tiles and hands each of them this yard; their calls then raise the counters,
 * and OnGrassCollected drives the rest. Update runs down the timers and lets a combo lapse. The
 * manager, progress and camera are looked up at each use, and the work that needs a missing one is
 * skipped.
 */
#include "lawn/grass_level.h"

#include "lawn/floating_cash.h"
#include "lawn/grass.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_camera.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_markers.h"
#include "lawn/lawn_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace {
constexpr float kSelectionHapticPause = 0.15f;
}

void GrassLevel::Start() {
  // Some tiles may have started or been cut before this runs; SetListener reports what they
  // already are, so the counters catch up.
  for (Grass* tile : GetComponentsInChildren<Grass>()) {
    grass.push_back(rj::MakeHandle(tile));
    tile->SetListener(*this);
  }
  if (changeGrassColor) {
    for (Floor* floor : GetComponentsInChildren<Floor>())
      if (auto* r = floor->GetComponent<rj::MeshRenderer>()) r->material().SetColorMain(grassColor);
  }
  effects.clear();
  for (YardWinEffect* effect : GetComponentsInChildren<YardWinEffect>(true)) effects.push_back(rj::MakeHandle(effect));
}

void GrassLevel::Update() {
  const float dt = rj::Time::deltaTime();
  lastVibration -= dt;
  // Higher combos shorten the pause between pieces.
  cashDelayTimer -= dt * static_cast<float>(comboMultiplier);
  // Each cut refills this timer, including cuts paid during the pause, so only a gap between cuts
  // ends the combo.
  if (comboTimer >= 0.0f) {
    comboTimer -= dt;
  } else {
    comboCount = 0;
    comboMultiplier = 1;
  }
  // A developer's shortcut, for the yard in play only.
  if (rj::Input::GetKeyDown(rj::KeyCode::H)) {
    const GrassManager* manager = GrassManager::GetInstance();
    if (manager == nullptr || manager->GetCurrentLevel() == this) YardCleared();
  }
}

void GrassLevel::OnGrassCollected(rj::Vector3 position) {
  possiblePowerUpPositions.push_back(position);
  grassCollected += 1;
  comboTimer = comboTimerDelay;
  AddFloatingCash();
  // Blocked tiles count as done: with 100 started and 20 blocked, the 80th cut clears the yard.
  // The success haptic then replaces the selection one.
  if (activeGrass == blockedgrass + grassCollected) {
    YardCleared();
  } else if (lastVibration <= 0.0f) {
    Vibrate(rj::HapticTypes::Selection);
    lastVibration = kSelectionHapticPause;
  }
  // The comparison is strict: with 80 tiles to cut and a trigger of 0.3, 24 cuts are not enough
  // and the 25th places the pickup.
  if (!hasSpawnBoost && GetPercentCompleted() > boostTrigger) {
    hasSpawnBoost = true;
    if (rj::GameObject* pickup = boost.Get()) {
      pickup->SetActive(true);
      // This cut's position was added at the top, so there is a place to pick even after a single
      // cut.
      const int i = rj::Random::Range(0, static_cast<int>(possiblePowerUpPositions.size()));
      pickup->transform().SetPosition(possiblePowerUpPositions[static_cast<size_t>(i)]);
    }
  }
}

void GrassLevel::YardCleared() {
  Vibrate(rj::HapticTypes::Success);
  for (const rj::Handle<YardWinEffect>& effect : effects)
    if (effect) effect->gameObject().SetActive(true);
  if (GrassManager* manager = GrassManager::GetInstance()) manager->NextLevel();
}

// A step of 0 or less counts as 1, because the multiplier and the combo progress both divide by
// it.
std::int32_t GrassLevel::MultiplierStep() const { return comboCountMultiplierStep > 0 ? comboCountMultiplierStep : 1; }

void GrassLevel::AddFloatingCash() {
  // A cut during the pause is paid at the current multiplier but does not add to the combo count.
  if (cashDelayTimer > 0.0f) {
    if (LawnProgress* progress = LawnProgress::Instance()) progress->AddCash(comboMultiplier);
    return;
  }
  // Update drains this faster as the multiplier grows: a delay of 0.2 lasts 0.2 s at multiplier 1
  // and 0.1 s at 2.
  cashDelayTimer = cashDelay;
  comboCount += 1;
  // With a step of 10, pieces 1 to 9 give multiplier 1 and the tenth gives 10 / 10 + 1 = 2, which
  // it already earns itself.
  comboMultiplier = comboCount / MultiplierStep() + 1;

  GrassManager* manager = GrassManager::GetInstance();
  if (manager == nullptr || !manager->rotatingGrassTemplate) {
    // Nothing to fly: the cash still counts.
    if (LawnProgress* progress = LawnProgress::Instance()) progress->AddCash(comboMultiplier);
    return;
  }
  const rj::Vector3 from = lawn ? lawn->transform().position() : transform().position();
  rj::GameObject& piece = rj::Instantiate(manager->rotatingGrassTemplate, from, rj::Quaternion::identity());
  piece.transform().SetLocalScale(piece.transform().localScale() * rj::Random::Range(0.8f, 1.6f));
  FloatingCash* cash = piece.GetComponent<FloatingCash>();
  if (cash == nullptr) cash = &piece.AddComponent<FloatingCash>();
  cash->cash = comboMultiplier;
  cash->rotationSpeed = {rj::Random::Range(0.0f, 300.0f), rj::Random::Range(0.0f, 300.0f),
                         rj::Random::Range(0.0f, 300.0f)};
  // With no camera the target is not set here, and a piece whose target is empty pays on its next
  // Update.
  if (LawnCamera* camera = LawnCamera::Instance()) cash->target = camera->cashTarget;
}

float GrassLevel::GetPercentCompleted() const {
  const std::int32_t cuttable = activeGrass - blockedgrass;
  // Guards the division below: before any tile has started, or once all are blocked, nothing can
  // be cut.
  if (activeGrass == 0 || cuttable <= 0) return 0.0f;
  return static_cast<float>(grassCollected) / static_cast<float>(cuttable);
}

float GrassLevel::GetComboProgress() const {
  const std::int32_t step = MultiplierStep();
  // The remainder restarts at each multiplier step: 13 pieces with a step of 10 give 0.3.
  return static_cast<float>(comboCount % step) / static_cast<float>(step);
}

void GrassLevel::ActivateLevel() {
  if (rj::GameObject* pickup = boost.Get()) pickup->SetActive(false);
  hasSpawnBoost = false;
  possiblePowerUpPositions.clear();
  if (LawnControl* mower = lawn.Get()) {
    if (auto* box = mower->GetComponent<rj::BoxCollider>()) box->SetEnabled(true);
    mower->SetEnabled(true);
    mower->ResetPosition();
  }
  comboCount = 0;
  comboMultiplier = 1;
  // An untouched yard has nothing to regrow. The started and blocked counts are kept, since
  // regrown tiles do not report as new and blocked ones are gone for good.
  if (grassCollected > 0) {
    grassCollected = 0;
    for (const rj::Handle<Grass>& tile : grass)
      if (tile) tile->ResetGrass();
  }
}

void GrassLevel::DisableLevel() {
  LawnControl* mower = lawn.Get();
  if (mower == nullptr) return;
  mower->SetEnabled(false);
  if (auto* box = mower->GetComponent<rj::BoxCollider>()) box->SetEnabled(false);
  // Switching off the mower's component and collider does not take away its body's motion, so both
  // velocities are zeroed.
  if (auto* body = mower->GetComponent<rj::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

void GrassLevel::Vibrate(rj::HapticTypes kind) {
  // Without loaded settings the player's choice is unknown, and nothing plays.
  const SettingsSave* settings = SettingsSave::GetInstance();
  if (settings && settings->ShouldVibrate()) rj::Haptics::Play(kind);
}
