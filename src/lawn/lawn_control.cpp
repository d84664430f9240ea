/*
 * Turns pointer swipes into a velocity for the mower's rigidbody and a timed turn of its visible
 * model. Update first advances the running turn and the fever countdown, then asks ProcessInput
 * for this frame's gesture; a frame without a swipe leaves velocity and target rotation alone.
 * Driving does not rotate the mower's own transform, so swipes stay tied to its axes while the
 * model turns.
 */
#include "lawn/lawn_control.h"

#include <cmath>

#include "lawn/blade_control.h"
#include "lawn/lawn_interface.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"

void LawnControl::Awake() {
  rigidbody = rj::MakeHandle(GetComponent<rj::Rigidbody>());
  startPosition = transform().localPosition();
  startRotation = transform().localRotation();
  const rj::Quaternion model = mesh ? mesh->transform().rotation() : transform().rotation();
  startSmoothRotation = model;
  targetRotation = model;
}

LawnControl::MoveDirection LawnControl::ProcessInput() {
  const rj::Vector3 pointer = rj::Input::mousePosition();
  const float dt = rj::Time::unscaledDeltaTime();
  if (rj::Input::GetMouseButtonDown(0)) {
    // Starting one frame below zero cancels the dt added further down in this same frame, so the
    // press is timed from 0.
    quickTap = -dt;
    startMouseInput = pointer;
    IsMoveStarted = true;
  } else if (!rj::Input::GetMouseButton(0)) {
    IsMoveStarted = false;
  }
  if (rj::Input::GetMouseButtonUp(0)) {
    IsMoveStarted = false;
    if ((pointer - startMouseInput).magnitude() < minDeltaMove && quickTap <= tapToReleaseTime)
      return MoveDirection::QUICK_TAP;
  }
  if (IsMoveStarted) {
    quickTap += dt;
    const rj::Vector3 d = pointer - startMouseInput;
    // With the default 30 pixels, a swipe that fires at 30 moves the reference 3 along, leaving
    // 27, so 3 more pixels the same way fire again.
    if (d.magnitude() >= minDeltaMove) {
      // The reference creeps after the finger, so one long drag can give further swipes.
      startMouseInput += d.normalized() * minDeltaMove * 0.1f;
      // An exact diagonal fails this test and counts as vertical.
      if (std::abs(d.x) > std::abs(d.y)) return d.x > 0 ? MoveDirection::RIGHT : MoveDirection::LEFT;
      return d.y > 0 ? MoveDirection::UP : MoveDirection::DOWN;
    }
  }
  return MoveDirection::NONE;
}

void LawnControl::Update() {
  const float dt = rj::Time::deltaTime();
  if (mesh) {
    if (rotationTimer > 0.0f) {
      rotationTimer -= dt;
      // The blend runs from 0 to 1 as the timer drains: in a 1 second turn, 0.25 seconds left
      // gives 0.75.
      mesh->transform().SetRotation(rj::Quaternion::Slerp(startSmoothRotation, targetRotation,
                                                          1.0f - rotationTimer / rotationSpeedInSeconds));
    } else {
      mesh->transform().SetRotation(targetRotation);
    }
  }

  float s = speed;
  if (IsFever()) {
    // Velocity is set only on a swipe, so a mower swiped to 15 during a fever (default speed 10)
    // is not slowed here when it ends, but at its next swipe.
    s = 1.5f * speed;
    powerUpTimer -= dt;
    if (powerUpTimer <= 0.0f) StopPowerUp();
  }

  rj::Vector3 velocity;
  float turn = 0.0f;
  // Turns are measured from LEFT, where the model lines up with the mower's own rotation.
  switch (ProcessInput()) {
    case MoveDirection::UP: velocity = {0, 0, s}, turn = 90.0f; break;
    case MoveDirection::DOWN: velocity = {0, 0, -s}, turn = 270.0f; break;
    case MoveDirection::RIGHT: velocity = {s, 0, 0}, turn = 180.0f; break;
    case MoveDirection::LEFT: velocity = {-s, 0, 0}, turn = 0.0f; break;
    case MoveDirection::NONE:
    case MoveDirection::QUICK_TAP: return;
  }
  const rj::Quaternion own = transform().rotation();
  RotateTo(own * rj::Quaternion::Euler(0, turn, 0));
  if (rigidbody) rigidbody->SetVelocity(own * velocity);
}

void LawnControl::RotateTo(rj::Quaternion rotation) {
  // Starting from the model's present rotation lets a swipe in mid-turn carry on without a jump.
  startSmoothRotation = mesh ? mesh->transform().rotation() : rotation;
  targetRotation = rotation;
  rotationTimer = rotationSpeedInSeconds;
}

void LawnControl::StartPowerUp() {
  if (LawnInterface* ui = LawnInterface::Instance()) ui->ShowFeverBanner();
  powerUpTimer = powerUpActiveTime;
  if (leftBlade) leftBlade->ShowBlade();
  if (rightBlade) rightBlade->ShowBlade();
}

void LawnControl::StopPowerUp() {
  if (leftBlade) leftBlade->HideBlade();
  if (rightBlade) rightBlade->HideBlade();
}

void LawnControl::ResetPosition() {
  transform().SetLocalPositionAndRotation(startPosition, startRotation);
  rotationTimer = 0.0f;
  // With the timer at 0, Update applies targetRotation every frame, so an old target would make
  // the model snap round.
  if (mesh) targetRotation = mesh->transform().rotation();
  StopPowerUp();
  // StopPowerUp only folds the blades; clearing the timer is what ends the fever.
  powerUpTimer = 0.0f;
}
