/*
 * Loads the tutorial timeout at Start, counts it down in scaled time, so a pause holds it, and
 * once it is below zero hides the object and requests its destruction.
 */
#include "round/disable_timer.h"

#include "core/customization_manager.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"

void DisableTimer::Start() { timer = CustomizationManager::Instance().tutorialTimeout; }

void DisableTimer::Update() {
  timer -= rj::Time::deltaTime();
  if (timer < 0.0f) {
    gameObject().SetActive(false);
    rj::Destroy(gameObject());
  }
}
