/*
 * Moves the blade with a single signed timer: ShowBlade and HideBlade only choose its direction,
 * and Update turns it into a position between the two ends. With a delay of 0.8, a timer of 0.4
 * puts the blade halfway.
 */
#include "lawn/blade_control.h"

#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"

void BladeControl::Start() {
  finalPosition = transform().localPosition();
  // The tucked-in place lies 2 units back along the blade's own z axis, hence the rotation.
  startPosition = finalPosition + transform().localRotation() * rj::Vector3{0, 0, -2};
  timer = 0.0f;
  isShowing = false;
}

void BladeControl::Update() {
  timer += isShowing ? rj::Time::deltaTime() : -rj::Time::deltaTime();
  const float f = timer / timerDelay;
  if (f >= 1.0f) {
    transform().SetLocalPosition(finalPosition);
  } else if (f < 0.0f) {
    if (blade) blade->SetActive(false);
  } else {
    transform().SetLocalPosition(rj::Vector3::LerpUnclamped(startPosition, finalPosition, f));
  }
}

void BladeControl::ShowBlade() {
  if (bladeParticleEffect) rj::Instantiate(bladeParticleEffect, transform().position(), transform().rotation());
  // Update lets the timer run on past both ends; pulling it back here, and in HideBlade, makes the
  // slide start at once.
  if (timer < 0.0f) timer = 0.0f;
  if (blade) blade->SetActive(true);
  isShowing = true;
}

void BladeControl::HideBlade() {
  if (timer > timerDelay) timer = timerDelay;
  isShowing = false;
}
