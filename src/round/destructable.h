#pragma once
// Destructable: a breakable prop. Its pieces rest as kinematic bodies with
// their colliders off; the first touch or entry of the vehicle or the thrown
// character breaks it apart once.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class Collider;
class Rigidbody;
}  // namespace rj

class Destructable : public rj::Component {
 public:
  /// The prop has been broken.
  bool isUsed = false;
  /// Objects removed when it breaks (set with the scene).
  std::vector<rj::Handle<rj::GameObject>> objectsToDestroy;
  /// The pieces' colliders and rigid bodies (collected when created).
  std::vector<rj::Handle<rj::Collider>> mColliders;
  std::vector<rj::Handle<rj::Rigidbody>> mRigidbodies;

  void Awake() override;
  void OnTriggerEnter(rj::Collider& other) override;
  void OnCollisionEnter(rj::Collision& collision) override;

 private:
  /// Breaks the prop if `object` is the vehicle or the thrown character.
  void TryBreak(const rj::GameObject& object);
};
