#pragma once
// DoubleGravityArea: trigger volume; while the vehicle is inside it,
// Player::IncreaseGravity is set. The flag is not counted: leaving any area
// clears it, even if the vehicle is still inside another one.

#include "platform/engine/component.h"

class DoubleGravityArea : public rj::Component {
 public:
  void OnTriggerEnter(rj::Collider& other) override;
  void OnTriggerExit(rj::Collider& other) override;
};
