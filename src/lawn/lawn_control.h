#pragma once
// LawnControl: the mower. A swipe sends it along one of four directions of its
// own axes until the next swipe, and turns its model smoothly to face the way
// it goes. A fever (the power-up) makes it 1.5 times faster at the next swipe
// and folds out its two side blades for powerUpActiveTime seconds.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class Rigidbody;
}
class BladeControl;

class LawnControl : public rj::Component {
 public:
  /// What one frame of pointer input means.
  enum class MoveDirection : std::int32_t { NONE = 0, UP = 1, DOWN = 2, RIGHT = 3, LEFT = 4, QUICK_TAP = 5 };

  /// Pointer travel (pixels) that counts as a swipe.
  float minDeltaMove = 30.0f;
  /// Pointer position (pixels) the current swipe is measured from.
  rj::Vector3 startMouseInput;
  /// The pointer is down and being followed.
  bool IsMoveStarted = false;
  /// Longest press (seconds) that still counts as a quick tap.
  float tapToReleaseTime = 0.2f;
  /// Seconds the pointer has been down.
  float quickTap = 0.0f;
  /// The mower's body (its own, found when created).
  rj::Handle<rj::Rigidbody> rigidbody;
  /// Driving speed, world units per second.
  float speed = 10.0f;
  /// Local pose to reset to (taken when created).
  rj::Vector3 startPosition;
  rj::Quaternion startRotation;
  /// The visible model, turned smoothly towards the driving direction.
  rj::Handle<rj::GameObject> mesh;
  rj::Handle<BladeControl> leftBlade, rightBlade;
  /// Seconds a fever lasts.
  float powerUpActiveTime = 5.0f;
  /// Fever seconds left; a fever is on while this is above 0.
  float powerUpTimer = 0.0f;
  /// Seconds one smooth turn of the model takes.
  float rotationSpeedInSeconds = 1.0f;
  /// World rotations at the two ends of the running turn.
  rj::Quaternion startSmoothRotation, targetRotation;
  /// Seconds left of the running turn.
  float rotationTimer = 0.0f;

  /// Starts a fever: the interface's banner, the full fever time, both blades out.
  void StartPowerUp();
  /// Folds both blades back.
  void StopPowerUp();
  bool IsFever() const { return powerUpTimer > 0.0f; }
  /// Back to the start pose; the model stops turning where it is; no fever.
  void ResetPosition();
  /// Starts a smooth turn of the model from its current world rotation to `rotation`.
  void RotateTo(rj::Quaternion rotation);
  /// Reads this frame's pointer: a swipe direction, a quick tap, or NONE.
  MoveDirection ProcessInput();

  void Awake() override;
  void Update() override;
};
