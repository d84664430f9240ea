#pragma once
// The rigid-body world: bodies, colliders, triggers, ray casts and wheels, stepped one fixed
// step at a time. Backed by Bullet behind a private implementation; this header is Bullet-free.

#include <memory>
#include <span>
#include <vector>

#include "platform/physics/physics_types.h"

namespace rj {

/// Owns every simulated object. Not copyable. All calls on the main thread.
///
/// A step (Step) applies pending teleports and moves, then the accumulated impulses and velocity
/// changes, then drag, then integrates continuous forces and gravity in one Bullet step, and
/// finally diffs the contacting pairs against the previous step into contactEvents().
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// World gravity in m/s²; default (0, −9.81, 0). Takes effect at the next step.
  Vector3 gravity() const;
  void SetGravity(Vector3 g);

  // ---- Bodies ---------------------------------------------------------------------------
  BodyId CreateBody(const BodySettings& settings);
  /// Destroys the body; its colliders stay alive as static colliders at their current pose.
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  /// Removes the body from the simulation (inactive object) or puts it back.
  void SetBodyEnabled(BodyId id, bool enabled);

  /// Pose of the body's object frame (not its centre of mass).
  Vector3 BodyPosition(BodyId id) const;
  Quaternion BodyRotation(BodyId id) const;
  /// Moves the body at once (a teleport): kinematic bodies get no push velocity from it.
  void SetBodyPose(BodyId id, Vector3 position, Quaternion rotation);
  /// Moves the body to the pose during the next step (kinematic bodies push what they meet).
  void MovePosition(BodyId id, Vector3 position);
  void MoveRotation(BodyId id, Quaternion rotation);

  Vector3 Velocity(BodyId id) const;
  /// Replaces the linear velocity (frozen axes stay 0) and wakes the body.
  void SetVelocity(BodyId id, Vector3 v);
  Vector3 AngularVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, Vector3 w);

  float Mass(BodyId id) const;
  void SetMass(BodyId id, float kg);
  float Drag(BodyId id) const;
  void SetDrag(BodyId id, float drag);
  float AngularDrag(BodyId id) const;
  void SetAngularDrag(BodyId id, float drag);
  float MaxAngularVelocity(BodyId id) const;
  void SetMaxAngularVelocity(BodyId id, float radPerSecond);
  float MaxLinearVelocity(BodyId id) const;
  void SetMaxLinearVelocity(BodyId id, float metresPerSecond);
  bool IsKinematic(BodyId id) const;
  void SetKinematic(BodyId id, bool kinematic);
  bool UseGravity(BodyId id) const;
  void SetUseGravity(BodyId id, bool use);
  RigidbodyConstraints Constraints(BodyId id) const;
  void SetConstraints(BodyId id, RigidbodyConstraints c);
  /// Centre of mass in the body object's frame: computed from the solid colliders (volume
  /// weighted) until set explicitly.
  Vector3 CenterOfMass(BodyId id) const;
  void SetCenterOfMass(BodyId id, Vector3 local);
  void ResetCenterOfMass(BodyId id);
  /// Diagonal inertia tensor about the centre of mass, in body axes (kg·m²).
  Vector3 InertiaTensor(BodyId id) const;
  Vector3 WorldCenterOfMass(BodyId id) const;

  /// Forces and torques accumulate until the next step, then clear. No effect on kinematic bodies.
  void AddForce(BodyId id, Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(BodyId id, Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId id, Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  bool IsSleeping(BodyId id) const;
  void Sleep(BodyId id);
  void WakeUp(BodyId id);

  // ---- Colliders ------------------------------------------------------------------------
  /// Adds a collider, static when `body` is empty, else part of that body.
  ColliderId CreateCollider(const ColliderSettings& settings, BodyId body = {});
  /// Destroys the collider. Pairs it was part of are appended to `endedPairs` as exit events
  /// (when given), so the caller can report them.
  void DestroyCollider(ColliderId id, std::vector<ContactEvent>* endedPairs = nullptr);
  bool IsValid(ColliderId id) const;
  /// Takes the collider out of the simulation or puts it back; ended pairs as DestroyCollider.
  void SetColliderEnabled(ColliderId id, bool enabled, std::vector<ContactEvent>* endedPairs = nullptr);
  bool ColliderEnabled(ColliderId id) const;
  /// Moves the collider to another body (or none = static) with the pose in the new frame.
  void AttachCollider(ColliderId id, BodyId body, Vector3 position, Quaternion rotation);
  BodyId ColliderBody(ColliderId id) const;
  /// Pose in the owner's frame (body object frame, or world for a static collider).
  void SetColliderPose(ColliderId id, Vector3 position, Quaternion rotation);
  void SetColliderShape(ColliderId id, const ShapeSettings& shape);
  void SetColliderTrigger(ColliderId id, bool isTrigger);
  void SetColliderLayer(ColliderId id, int layer);
  const ColliderSettings& Collider(ColliderId id) const;
  /// World pose of the collider's frame.
  Vector3 ColliderWorldPosition(ColliderId id) const;
  Quaternion ColliderWorldRotation(ColliderId id) const;

  // ---- Wheels ---------------------------------------------------------------------------
  /// Adds a wheel to a body; all wheels of one body form one raycast vehicle.
  WheelId CreateWheel(BodyId body, const WheelSettings& settings);
  void DestroyWheel(WheelId id);
  bool IsValid(WheelId id) const;
  void SetWheelEnabled(WheelId id, bool enabled);
  void SetWheelSettings(WheelId id, const WheelSettings& settings);
  const WheelSettings& Wheel(WheelId id) const;
  BodyId WheelBody(WheelId id) const;
  /// Applied from the next step on: motor torque (N·m, signed), brake torque (N·m, ≥ 0),
  /// steering angle (degrees about the wheel's up axis, positive turns towards +X).
  void SetWheelInputs(WheelId id, float motorTorque, float brakeTorque, float steerAngle);
  const WheelContact& WheelGroundContact(WheelId id) const;
  /// Revolutions per minute from the ground speed under the wheel.
  float WheelRpm(WheelId id) const;
  /// Visual pose: centre on the suspension, turned by steering and spin.
  void WheelWorldPose(WheelId id, Vector3& position, Quaternion& rotation) const;
  /// Spring-carried share of the body's mass (kg).
  float WheelSprungMass(WheelId id) const;

  // ---- Queries and stepping -------------------------------------------------------------
  /// Closest hit along the ray within maxDistance. Colliders containing the origin and
  /// back faces of triangle meshes are skipped; `layerMask` filters by collider layer.
  /// RayQuery::Any hits and misses exactly when the closest query does, stopping at the
  /// first hit it confirms.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RayResult& hit,
               uint32_t layerMask = 0xffffffffu, bool includeTriggers = true,
               RayQuery query = RayQuery::Closest) const;

  /// Advances the world by dt seconds in exactly one Bullet step.
  void Step(float dt);
  /// Pair notifications of the last step, sorted by pair; valid until the next Step.
  std::span<const ContactEvent> contactEvents() const;
  std::span<const ContactPointData> contactPoints() const;
  /// Bodies that moved in the last step (awake dynamic bodies and moved kinematic ones).
  std::span<const BodyId> movedBodies() const;

  /// Wall time spent in Step since the world was made: for benchmarks and profiling.
  struct StepTiming {
    long steps = 0;
    double seconds = 0.0;        ///< all of Step
    double solverSeconds = 0.0;  ///< Bullet's own stepping inside it
  };
  const StepTiming& stepTiming() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rj
