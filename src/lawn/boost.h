#pragma once
// Boost: the fever pickup a yard places once enough of it is cut. The mower
// touching it starts a fever, and the pickup switches itself off.

#include "platform/engine/component.h"

class Boost : public rj::Component {
 public:
  void OnTriggerEnter(rj::Collider& other) override;
  void OnCollisionEnter(rj::Collision& collision) override;

 private:
  void Touch(rj::GameObject& other);
};
