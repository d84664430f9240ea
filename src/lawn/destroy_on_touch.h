#pragma once
// DestroyOnTouch: a breakable prop on a yard. The mower breaks it (always, or
// only during a fever), leaving its broken form in its place.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_functions.h"

class DestroyOnTouch : public rj::Component {
 public:
  /// The broken form, spawned with the prop's own parent and pose (optional).
  rj::ObjectTemplate destroyedObject;
  /// Breaks only while the mower is in a fever.
  bool onlyOnFever = false;

  void OnTriggerEnter(rj::Collider& other) override;
  void OnCollisionEnter(rj::Collision& collision) override;

 private:
  void Touch(rj::GameObject& other);
};
