/*
 * Keeps the index and handle of the current yard and switches yards on and off as play moves along
 * them. Clearing a yard through NextLevel only raises the click-to-continue prompt; the change
 * itself comes when the interface calls GoToNextYard. SwitchTo disables the old yard before it
 * activates the new one, while Awake and Restart merely point at yard 0 and leave its activation
 * to StartGame.
 */
#include "lawn/grass_manager.h"

#include "lawn/grass_level.h"
#include "lawn/lawn_camera.h"
#include "lawn/lawn_interface.h"
#include "lawn/lawn_progress.h"

void GrassManager::Awake() {
  if (instance && instance.Get() != this) {
    rj::Destroy(gameObject());
    return;
  }
  instance = rj::MakeHandle(this);
  currentLevelId = 0;
  currentLevel = rj::MakeHandle(LevelAt(0));
}

GrassLevel* GrassManager::LevelAt(std::int32_t id) const {
  // An id outside the list, as with an empty one, gives null, so callers check the level before
  // using it.
  if (id < 0 || id >= static_cast<std::int32_t>(levels.size())) return nullptr;
  return levels[static_cast<size_t>(id)].Get();
}

GrassLevel* GrassManager::GetCurrentLevel() const { return currentLevel.Get(); }

void GrassManager::StartGame() {
  hasGameStarted = true;
  if (GrassLevel* level = GetCurrentLevel()) level->ActivateLevel();
}

void GrassManager::StopLevel() {
  if (GrassLevel* level = GetCurrentLevel()) level->DisableLevel();
  hasGameStarted = false;
}

void GrassManager::NextLevel() {
  if (LawnCamera* camera = LawnCamera::Instance()) camera->ShowWinEffect();
  const auto count = static_cast<std::int32_t>(levels.size());
  // With three yards, ids 0 and 1 stop at the prompt; id 2 is the last and goes on to the win.
  if (currentLevelId < count - 1) {
    if (LawnInterface* ui = LawnInterface::Instance()) ui->ShowClickToContinue();
    return;
  }
  currentLevelId += 1;
  if (LawnProgress* progress = LawnProgress::Instance()) progress->LevelSucceeded();
  if (LawnInterface* ui = LawnInterface::Instance()) ui->ShowWinScreen();
}

void GrassManager::GoToNextYard() {
  const auto count = static_cast<std::int32_t>(levels.size());
  if (count == 0) return;
  SwitchTo((currentLevelId + 1) % count);
}

void GrassManager::PreviousLevel() {
  const auto count = static_cast<std::int32_t>(levels.size());
  if (count == 0) return;
  // Adding count first keeps the dividend from going negative: with three yards, id 0 gives (0 + 3
  // - 1) % 3 = 2.
  SwitchTo((currentLevelId + count - 1) % count);
}

void GrassManager::SwitchTo(std::int32_t id) {
  if (GrassLevel* old = GetCurrentLevel()) old->DisableLevel();
  currentLevelId = id;
  currentLevel = rj::MakeHandle(LevelAt(id));
  if (GrassLevel* level = GetCurrentLevel()) level->ActivateLevel();
}

void GrassManager::Restart() {
  currentLevelId = 0;
  currentLevel = rj::MakeHandle(LevelAt(0));
  hasGameStarted = false;
}
