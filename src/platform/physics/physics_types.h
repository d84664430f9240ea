#pragma once
// Plain value types shared by the physics world and its components: ids, force modes,
// constraint flags and the settings that describe shapes, bodies and wheels. No Bullet here.

#include <compare>
#include <cstdint>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/mesh_data.h"

namespace rj {

/// Generation-checked id of something owned by a PhysicsWorld; zero generation means empty.
template <class Tag>
struct PhysicsId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  auto operator<=>(const PhysicsId&) const = default;
};
using BodyId = PhysicsId<struct BodyIdTag>;
using ColliderId = PhysicsId<struct ColliderIdTag>;
using WheelId = PhysicsId<struct WheelIdTag>;

/// How AddForce/AddTorque values turn into a velocity change over one step (dt, mass m).
enum class ForceMode {
  Force,           ///< N: Δv = F·dt/m
  Acceleration,    ///< m/s²: Δv = F·dt
  Impulse,         ///< N·s: Δv = F/m
  VelocityChange,  ///< m/s: Δv = F
};

/// Per-axis locks of a rigid body: positions along world axes, rotations about the body's axes.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
/// True when every flag of `flags` is set in `c`.
constexpr bool HasAll(RigidbodyConstraints c, RigidbodyConstraints flags) { return (c & flags) == flags; }

enum class ShapeType { Box, Sphere, Capsule, TriangleMesh, ConvexHull };

/// Geometry of one collider, already scaled, in the collider's frame (its centre is the origin).
struct ShapeSettings {
  ShapeType type = ShapeType::Box;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  ///< box, m
  float radius = 0.5f;                    ///< sphere and capsule, m
  float height = 2.0f;                    ///< capsule, m, end to end including both caps
  int axis = 1;                           ///< capsule axis: 0 = X, 1 = Y, 2 = Z
  MeshData mesh;                          ///< triangle mesh (triangles) or convex hull (vertices)
  /// Triangle mesh on its own (static) object: a contact on an edge or corner shared by two
  /// triangles takes the normal of the face it lies on, so a body sliding across the mesh
  /// meets one continuous surface instead of catching on the seams between its triangles; and
  /// the mesh is the top of a solid, so a body pressed through it is pushed out on top.
  bool smoothEdges = false;
};

/// One collider: its shape and where it sits. For a collider on a body the pose is in the body
/// object's frame; for a static collider it is the world pose.
struct ColliderSettings {
  ShapeSettings shape;
  Vector3 position;
  Quaternion rotation;
  bool isTrigger = false;
  int layer = 0;            ///< 0..31, tested against ray layer masks
  uint64_t userData = 0;    ///< opaque value handed back in events and hits
};

/// A rigid body: the pose of its object frame and its mass properties.
struct BodySettings {
  Vector3 position;
  Quaternion rotation;
  float mass = 1.0f;               ///< kg
  float drag = 0.0f;               ///< 1/s, v ← v·(1 − drag·dt) per step
  float angularDrag = 0.05f;       ///< 1/s, same form for the angular velocity
  float maxAngularVelocity = 7.0f; ///< rad/s
  float maxLinearVelocity = 1e16f; ///< m/s; the speed a step's forces may raise the body to
  bool isKinematic = false;
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  uint64_t userData = 0;
};

/// A tyre's friction against slip: rising from (0, 0) to (extremumSlip, extremumValue), then
/// falling to (asymptoteSlip, asymptoteValue). The simulation grips with the peak value ×
/// stiffness as the friction coefficient; the slip positions are kept for reference.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;  ///< multiplies the values; 0 removes the friction
};

/// The suspension spring of a wheel.
struct JointSpring {
  float spring = 35000.0f;       ///< N/m
  float damper = 4500.0f;        ///< N·s/m
  float targetPosition = 0.5f;   ///< rest point along the travel: 0 fully extended, 1 fully compressed
};

/// One wheel on a body. Position and rotation are in the body object's frame; the suspension
/// hangs along the wheel's own −Y, the axle is its X axis.
struct WheelSettings {
  Vector3 position;
  Quaternion rotation;
  float radius = 0.5f;              ///< m
  float suspensionDistance = 0.3f;  ///< m of travel below the wheel's position
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;                                  ///< along the rolling direction
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};  ///< across it
  float mass = 20.0f;               ///< kg; wheels have no spin inertia, so it does not act
  float wheelDampingRate = 0.25f;   ///< N·m of rolling resistance when neither motor nor brake acts
};

/// What a wheel found under it in the last step.
struct WheelContact {
  bool grounded = false;
  Vector3 point;           ///< world contact point
  Vector3 normal;          ///< world ground normal
  Vector3 forwardDir;      ///< world rolling direction on the ground
  Vector3 sidewaysDir;     ///< world sideways direction on the ground
  float force = 0.0f;      ///< N, suspension force
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  ColliderId collider;     ///< what the wheel stands on
};

enum class ContactEventType : uint8_t {
  TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit
};

/// One contact point of a collision pair. The normal points from b's surface towards a.
struct ContactPointData {
  Vector3 point;
  Vector3 normal;
  float separation = 0.0f;  ///< m, negative when penetrating
};

/// One pair notification of a step. `a` < `b`; points index into PhysicsWorld::contactPoints().
struct ContactEvent {
  ContactEventType type = ContactEventType::TriggerEnter;
  ColliderId a, b;
  uint64_t userA = 0, userB = 0;  ///< the colliders' userData
  uint32_t firstPoint = 0;
  uint32_t pointCount = 0;
  Vector3 relativeVelocity;  ///< b's linear velocity minus a's, at the start of the step
};

/// Closest hit of a ray.
struct RayResult {
  ColliderId collider;
  BodyId body;          ///< empty for a static collider
  uint64_t userData = 0;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

/// What a ray cast looks for: the closest hit, or whether there is any hit at all (then the
/// hit reported is one of them, not necessarily the closest).
enum class RayQuery { Closest, Any };

}  // namespace rj
