/*
 * Switches one menu object on and off, closing it at start; with an empty container handle either
 * call does nothing.
 */
#include "garage/unlock_by_distance_manager.h"

#include "platform/engine/game_object.h"

void UnlockByDistanceManager::Start() { CloseDistanceMenu(); }

void UnlockByDistanceManager::OpenDistanceMenu() {
  if (rj::GameObject* menu = unlockByDistanceContainer.Get()) menu->SetActive(true);
}

void UnlockByDistanceManager::CloseDistanceMenu() {
  if (rj::GameObject* menu = unlockByDistanceContainer.Get()) menu->SetActive(false);
}
