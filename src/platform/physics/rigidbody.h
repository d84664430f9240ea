#pragma once
// Rigidbody: puts its object under the physics simulation. The colliders on the object and its
// descendants (down to the next Rigidbody) form its shape. Each fixed step the simulation
// writes the body's pose to the transform; moving the transform from code teleports the body.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_types.h"

namespace rj {

class PhysicsSystem;

class Rigidbody : public Component {
 public:
  /// kg, default 1.
  float mass() const;
  void SetMass(float kg);
  /// Linear drag, 1/s: v ← v·(1 − drag·dt) each step, clamped at 0. Default 0.
  float drag() const;
  void SetDrag(float drag);
  /// Angular drag, same form. Default 0.05.
  float angularDrag() const;
  void SetAngularDrag(float drag);
  /// Cap on the angular speed, rad/s. Default 7.
  float maxAngularVelocity() const;
  void SetMaxAngularVelocity(float radPerSecond);
  /// Cap on the speed that a step's forces, accelerations and gravity can raise the body to,
  /// m/s. Default 1e16. Contacts and velocities set from code are not capped.
  float maxLinearVelocity() const;
  void SetMaxLinearVelocity(float metresPerSecond);

  /// World linear velocity, m/s. Setting it replaces it before the next step (gravity and
  /// drag still act) and wakes the body; frozen axes stay 0.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  /// World angular velocity, rad/s.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  /// Centre of mass in the object's frame, computed from the colliders until set.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  /// Diagonal inertia tensor about the centre of mass, body axes (kg·m²).
  Vector3 inertiaTensor() const;

  /// A kinematic body ignores forces and contacts and is moved by code; it still pushes
  /// dynamic bodies and takes part in triggers.
  bool isKinematic() const { return settings_.isKinematic; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return settings_.useGravity; }
  void SetUseGravity(bool use);
  /// Frozen world position axes and body rotation axes.
  RigidbodyConstraints constraints() const { return settings_.constraints; }
  void SetConstraints(RigidbodyConstraints c);

  /// World pose of the body (its object's pose). Setting it teleports the body and its transform.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  /// Moves to the pose during the next step (kinematic bodies push what they meet).
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  /// Forces accumulate and act in the next step, then clear (see ForceMode for units).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
  /// A force given in the body's own axes.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddTorque(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddTorque({x, y, z}, mode); }
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: the force plus its lever torque about the centre of mass.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  /// Velocity of a world point fixed to the body.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  BodySettings settings_;
  Vector3 velocity_, angularVelocity_;  // kept until the body exists
  bool comSet_ = false;
  Vector3 com_;
  BodyId body_;
  std::uint64_t version_ = ~0ull;
  int index_ = -1;  // place in the system's list
};

}  // namespace rj
