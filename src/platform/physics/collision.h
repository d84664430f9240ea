#pragma once
// What contact callbacks and ray casts hand to game code. All pointers are valid during the
// callback (or until the next physics step, for a ray hit) and owned by the scene.

#include <span>

#include "platform/math/vector.h"

namespace rj {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a collision, as seen by the receiving collider.
struct ContactPoint {
  Vector3 point;                    ///< world position, m
  Vector3 normal;                   ///< unit, from the other collider's surface towards this one
  float separation = 0.0f;          ///< m, negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// A collision between two solid colliders, passed to OnCollisionEnter/Stay/Exit.
class Collision {
 public:
  /// The other collider.
  Collider* collider() const { return collider_; }
  /// The other collider's rigid body, or null for a static collider.
  Rigidbody* rigidbody() const { return rigidbody_; }
  /// The other body's object, or the other collider's object when it has no body.
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  /// The other's linear velocity minus this one's at the start of the step (m/s).
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  /// Contact points of this step; empty in OnCollisionExit.
  std::span<const ContactPoint> contacts() const { return contacts_; }
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  /// Point i in [0, contactCount()).
  const ContactPoint& GetContact(int i) const { return contacts_[static_cast<size_t>(i)]; }

 private:
  friend class PhysicsSystem;
  Collider* collider_ = nullptr;
  Rigidbody* rigidbody_ = nullptr;
  GameObject* gameObject_ = nullptr;
  Vector3 relativeVelocity_;
  std::span<const ContactPoint> contacts_;
};

/// The closest hit of Physics::Raycast.
struct RaycastHit {
  Vector3 point;                 ///< world hit point
  Vector3 normal;                ///< unit surface normal at the hit
  float distance = 0.0f;         ///< m from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  ///< the hit collider's body, or null

  /// The hit collider's object.
  GameObject* gameObject() const;
  /// The body's transform when there is one, else the collider's.
  Transform* transform() const;
};

}  // namespace rj
