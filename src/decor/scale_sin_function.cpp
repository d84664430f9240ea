/*
 * Swings the local scale by a sine around the size captured at start: deltaSize 0.3 gives 0.7 to
 * 1.3 times it.
 */
#include "decor/scale_sin_function.h"

#include <cmath>

#include "platform/engine/time.h"

void ScaleSinFunction::Start() {
  initialScale = transform().localScale();
  timer = 0.0f;
}

void ScaleSinFunction::Update() {
  timer += rj::Time::unscaledDeltaTime() * speed;
  transform().SetLocalScale(initialScale * (1.0f + std::sin(timer) * deltaSize));
}
