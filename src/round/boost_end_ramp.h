#pragma once
// BoostEndRamp: trigger volume at the ramp's end; while the vehicle is inside
// it, Player::IsEndRamp is set and the vehicle gets the end-of-ramp push.

#include "platform/engine/component.h"

class BoostEndRamp : public rj::Component {
 public:
  void OnTriggerEnter(rj::Collider& other) override;
  void OnTriggerExit(rj::Collider& other) override;
};
