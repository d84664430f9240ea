#pragma once
// AirRotationScript: a spinning animation that stops and resets the rotation
// while on the ground and spins again in the air.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/render/animator.h"

class AirRotationScript : public rj::Component {
 public:
  /// Not read.
  bool isGrounded = false;
  /// The spin (set with the scene).
  rj::Handle<rj::Animator> ThisAnim;

  void OnTriggerStay(rj::Collider& other) override;
  void OnTriggerExit(rj::Collider& other) override;
  void OnTriggerEnter(rj::Collider& other) override;
};
