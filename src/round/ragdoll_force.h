#pragma once
// RagdollForce: on the thrown character's camera target. A crash landing calls
// StartForce(): the character is launched forward and up, then pushed by a
// force that fades linearly to zero over forceDuration.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class Rigidbody;
}  // namespace rj

class RagdollForce : public rj::Component {
 public:
  /// Length of the fading push, seconds (CustomizationManager::ragdollForceDuration at start).
  float forceDuration = 4.0f;
  /// Seconds of push left.
  float timer = 0.0f;
  /// Own rigid body (taken at start).
  rj::Handle<rj::Rigidbody> rb;
  /// The push, N (CustomizationManager::ragdollForce at start).
  rj::Vector3 force{0.0f, 800.0f, 2000.0f};

  /// Adds `force` as an impulse on top of the velocity forward × 1000 + up × 800
  /// and starts the fading push.
  void StartForce();

  void Start() override;
  void FixedUpdate() override;
};
