/*
 * Turns its object a little each frame about a local axis, which Start may first replace with a
 * random one.
 */
#include "decor/rotate_simple.h"

#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

void RotateSimple::Start() {
  if (!randomizeAxisOnStart) return;
  const float x = static_cast<float>(rj::Random::Range(-100, 100));
  const float y = static_cast<float>(rj::Random::Range(-100, 100));
  const float z = static_cast<float>(rj::Random::Range(-100, 100));
  axis = rj::Vector3{x, y, z}.normalized();
}

void RotateSimple::Update() {
  // At speed 100, a frame of 0.02 s turns it 2 degrees.
  transform().Rotate(axis.normalized() * rj::Time::deltaTime() * speed, rj::Space::Self);
}
