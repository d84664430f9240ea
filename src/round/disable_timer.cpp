#include "round/disable_timer.h"

#include "core/customization_manager.h"

void DisableTimer::Start() { timer = CustomizationManager::Instance().tutorialTimeout; }

void DisableTimer::Update() {
  timer -= rj::Time::deltaTime();
  if (timer < 0.0f) {
    gameObject().SetActive(false);
    rj::Destroy(gameObject());
  }
}
