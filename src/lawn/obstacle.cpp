/*
 * Counts down in game time, then destroys the component alone.
 */
#include "lawn/obstacle.h"

#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"

void Obstacle::Update() {
  timer -= rj::Time::deltaTime();
  if (timer <= 0.0f) rj::Destroy(*this);
}
