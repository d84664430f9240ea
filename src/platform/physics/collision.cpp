/*
 * Derives objects and transforms from the pointers a contact or ray hit carries, passing null
 * through.
 */
#include "platform/physics/collision.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rj {

Transform* Collision::transform() const { return gameObject_ ? &gameObject_->transform() : nullptr; }

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const {
  // With the collider on a child object, this is the body's transform while gameObject() gives the
  // child.
  if (rigidbody) return &rigidbody->transform();
  return collider ? &collider->transform() : nullptr;
}

}  // namespace rj
