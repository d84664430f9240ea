#pragma once
// The Bullet side of PhysicsWorld: records for bodies, colliders and wheels and the Bullet
// objects they own. Internal to the physics folder; never include it from a public header.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/physics/detail/bullet_math.h"
#include "platform/physics/detail/slots.h"
#include "platform/physics/physics_world.h"

namespace rj {

namespace detail {

/// Broadphase categories. A pair is tested only if each side's mask holds the other's group.
enum Category : int {
  kStatic = 1,
  kKinematic = 2,
  kDynamic = 4,
  kStaticTrigger = 8,
  kKinematicTrigger = 16,
  kDynamicTrigger = 32,
  kAllCategories = 63,
};
int CategoryMask(int category);

/// Aims a broadphase walk along a straight path as Bullet's own ray and sweep walks do: each
/// axis's inverse of the unit `direction` (huge where it has none) and that inverse's sign, and
/// how far the walk reaches along the direction.
inline void AimBroadphaseWalk(btBroadphaseRayCallback& walk, const btVector3& direction, btScalar reach) {
  for (int i = 0; i < 3; ++i) {
    walk.m_rayDirectionInverse[i] = direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
    walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
  }
  walk.m_lambda_max = reach;
}

/// A convex hull collider's face planes (ColliderRec::hullPlanes) keep every point of the hull
/// within this of their back side.
constexpr float kHullPlaneTolerance = 0.01f;

/// What a btCollisionObject's user pointer leads to (stored in its user index 2).
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };

struct BodyRec;

struct ColliderRec {
  ColliderId id;
  ColliderSettings settings;
  bool enabled = true;
  BodyId body;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> shape;
  /// Adjacency of a smooth-edged triangle mesh's triangles (the shape refers to it).
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  /// Own Bullet object for static colliders and triggers; a body's solid colliders live in its
  /// compound shape instead.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  int childIndex = -1;
  /// Outward planes (normal, offset) of a convex hull, for the ray origin test.
  std::vector<std::array<float, 4>> hullPlanes;
  float volume = 0.0f;
  btVector3 boxHalfExtents{0, 0, 0};  ///< of the shape's local bounds, for inertia estimates

  bool solidOnBody() const { return body && !settings.isTrigger; }
};

struct WheelRec {
  WheelId id;
  BodyId body;
  WheelSettings settings;
  bool enabled = true;
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  float steerAngle = 0.0f;
  int slot = -1;        ///< index among the vehicle's Bullet wheels, −1 when not simulated
  float rotation = 0.0f; ///< spin angle, carried over when the vehicle is rebuilt
  float rpm = 0.0f;
  WheelContact contact;
};

/// Ray caster for the wheels: skips the chassis, triggers and disabled colliders, and records
/// which collider each wheel's ray hit (Bullet keeps only a placeholder ground body).
struct WheelRaycaster : btVehicleRaycaster {
  PhysicsWorld::Impl* world = nullptr;
  const BodyRec* chassis = nullptr;
  const btRaycastVehicle* vehicle = nullptr;
  std::vector<ColliderId> hits;  ///< one per castRay call of the current step, in wheel order
  /// Objects near all of this step's wheel rays, found with one broadphase query.
  std::vector<btCollisionObject*> candidates;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  void GatherCandidates();
};

/// Bullet's raycast vehicle with our tyre friction: separate forward and sideways grip on a
/// friction ellipse (Bullet's own caps both directions with one coefficient).
class GripVehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;
  /// Friction coefficients per wheel slot, set before each update.
  std::vector<float> forwardGrip, sidewaysGrip;

  void updateFriction(btScalar dt) override;

 private:
  struct WheelImpulse {
    bool active = false;
    btVector3 forwardDir, axle, offset, sideOffset;
    float forwardMass = 0.0f, sideMass = 0.0f;  ///< effective chassis mass at the contact
    float maxForward = 0.0f, maxSide = 0.0f;    ///< grip limits of this step (N·s)
    float forward = 0.0f, side = 0.0f;          ///< impulses applied so far (N·s)
  };
  std::vector<WheelImpulse> impulses_;
};

struct VehicleRec {
  btRaycastVehicle::btVehicleTuning tuning;
  WheelRaycaster raycaster;
  std::unique_ptr<GripVehicle> vehicle;
  std::vector<uint32_t> wheelOfSlot;  ///< wheel record index for each Bullet wheel
  btVector3 groundNormal{0, 0, 0};    ///< mean normal under the grounded wheels, last step
};

struct BodyRec {
  BodyId id;
  BodySettings settings;
  bool enabled = true;
  bool inWorld = false;
  bool autoCom = true;
  Vector3 com;                   ///< object frame
  btVector3 inertia{1, 1, 1};    ///< diagonal, body axes, about the centre of mass
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<uint32_t> colliders;  ///< attached collider indices (solid and trigger), sorted
  std::vector<uint32_t> children;   ///< compound child → collider index
  std::vector<uint32_t> wheels;     ///< wheel indices, sorted

  // Accumulated until the next step, world frame.
  btVector3 force{0, 0, 0}, torque{0, 0, 0};
  btVector3 acceleration{0, 0, 0}, angularAcceleration{0, 0, 0};
  btVector3 impulse{0, 0, 0}, angularImpulse{0, 0, 0};
  btVector3 velocityChange{0, 0, 0}, angularVelocityChange{0, 0, 0};
  bool hasMovePosition = false, hasMoveRotation = false;
  btVector3 movePosition{0, 0, 0};
  btQuaternion moveRotation = btQuaternion::getIdentity();

  btVector3 preStepVelocity{0, 0, 0};
  bool movedThisStep = false;
  /// Kinematic velocity bookkeeping (see DynamicsWorld): whether the pose changed since the
  /// velocity was last derived, and whether that derivation saw the pose standing still.
  bool poseChangedSinceSave = true;
  bool kinematicSettled = false;
  float settledStep = 0.0f;
  std::unique_ptr<VehicleRec> vehicle;
  bool vehicleDirty = false;

  bool dynamic() const { return !settings.isKinematic; }
  int category() const { return settings.isKinematic ? kKinematic : kDynamic; }
};

/// Bullet's contact-added callback: a new contact with a triangle of a smooth-edged mesh takes
/// the normal that the triangle's neighbours allow (Bullet's internal-edge correction).
bool SmoothMeshEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                    const btCollisionObjectWrapper* b, int partB, int indexB);

/// Rejects pairs between parts of the same body and pairs the categories exclude.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Touching pairs a world keeps room for from its creation (a round has about 15 at most).
constexpr size_t kReservedPairs = 64;

/// Bullet's dispatcher, testing only the pairs whose test can find something new. A body
/// without a solid collider touches nothing. A trigger's pair depends on nothing but the two
/// objects' poses and shapes: while neither has changed since the pair was last tested, its
/// contacts stay as they were (Bullet's manifold would only be refreshed into itself). A convex
/// part that stays clear of a box or hull by more than the contact threshold has nothing to find.
class Dispatcher : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btCollisionConfiguration* config);
  ~Dispatcher() override;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;

 private:
  /// What a trigger pair's last test saw; proxy ids are never reused within a world.
  struct TriggerPairState {
    int proxy0 = 0, proxy1 = 0;
    btTransform pose0, pose1;
    const btCollisionShape* shape0 = nullptr;
    const btCollisionShape* shape1 = nullptr;
    int revision0 = 0, revision1 = 0;
  };
  /// Order of the kept states: by the pair's proxy ids.
  static bool ProxyOrder(const TriggerPairState& x, const TriggerPairState& y);
  /// The same pair, with the same poses, shapes and shape revisions.
  static bool Unchanged(const TriggerPairState& last, const TriggerPairState& now);
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  static TriggerPairState StateOf(const btBroadphasePair& pair);
  /// Trigger pairs of the previous pass (sorted by proxy ids) and of the current one.
  std::vector<TriggerPairState> tested_, testing_;
  /// Makes Bullet's convex pair test, skipping it for pairs that stay clear (world_contacts.cpp).
  std::unique_ptr<btCollisionAlgorithmCreateFunc> clearConvex_;
};

/// Bullet's world with two per-step chores narrowed to what can have changed. Kinematic bodies
/// and trigger objects only move when this library places them, and it re-bounds them right
/// then, so the step re-bounds only the bodies Bullet moves itself. A kinematic body's velocity
/// is derived from its last two poses; once a derivation saw it standing still (no move for a
/// whole step, or a teleport, which leaves Bullet's reference at the new pose), the next ones at
/// the same step length would only repeat it and are skipped.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;
  /// Moves the dynamic bodies over the step; a fast one is swept against the static colliders
  /// first (world_sweep.cpp).
  void integrateTransforms(btScalar timeStep) override;

 private:
  /// Sweeps a dynamic body's solid convex parts from its pose to `predicted` against the static
  /// colliders. At each touch the motion and velocity into the surface are removed and the rest
  /// of the step slides along it; `predicted` ends where the sweep stopped.
  void SweepAlongStatic(btRigidBody& body, btTransform& predicted);
};

/// One contacting pair of a step. Ordered by (a, b, trigger).
struct PairEntry {
  ColliderId a, b;
  bool trigger = false;
  bool awake = true;
  uint32_t firstPoint = 0, pointCount = 0;
  btVector3 relativeVelocity{0, 0, 0};
};
bool PairLess(const PairEntry& x, const PairEntry& y);
bool PairSame(const PairEntry& x, const PairEntry& y);

}  // namespace detail

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  detail::Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  detail::PairFilter filter;
  btVector3 gravity{0.0f, -9.81f, 0.0f};

  detail::Slots<detail::BodyRec, BodyId> bodies;
  detail::Slots<detail::ColliderRec, ColliderId> colliders;
  detail::Slots<detail::WheelRec, WheelId> wheels;
  std::vector<uint32_t> bodyOrder;  ///< live body indices, sorted: the stepping order

  std::vector<detail::PairEntry> pairs, previousPairs, rawPairs;
  std::vector<ContactPointData> points, rawPoints, previousPoints;
  std::vector<ContactEvent> events;
  std::vector<BodyId> moved;
  /// Static and kinematic objects this library moved in one of the last kHoldSteps steps, with
  /// the step they last moved in (their user index 3 holds their place here, −1 when absent).
  struct Mover {
    btCollisionObject* object;
    long step;
  };
  std::vector<Mover> movers;
  PhysicsWorld::StepTiming timing;

  // Records by checked id (null when stale).
  detail::BodyRec* Body(BodyId id) const { return bodies.Get(id); }
  detail::ColliderRec* Col(ColliderId id) const { return colliders.Get(id); }

  // Bodies (world_bodies.cpp).
  btTransform ObjectTransform(const detail::BodyRec& b) const;
  void SetObjectTransform(detail::BodyRec& b, const btTransform& object, bool teleport);
  void RebuildBody(detail::BodyRec& b);
  void AddBodyToWorld(detail::BodyRec& b);
  void RemoveBodyFromWorld(detail::BodyRec& b);
  void ApplyMassProperties(detail::BodyRec& b);
  /// Scales a dynamic body's velocity back to its maximum linear velocity after a step.
  void ClampSpeed(detail::BodyRec& b);
  btVector3 LockLinear(const detail::BodyRec& b, const btVector3& v) const;
  btVector3 LockAngular(const detail::BodyRec& b, const btVector3& w) const;
  void PreStep(detail::BodyRec& b, float dt);
  /// Re-bounds an object in the broadphase after its transform was set. A static or kinematic
  /// object is held among the movers (see HoldMovers).
  void Rebound(btCollisionObject& o);
  /// A still object that jumps, its new bounds clear of its leaf in the broadphase's tree of
  /// fixed objects, is re-bounded in that tree where it stands (with the pair search the
  /// broadphase makes for a moved object) rather than moved to the tree of moving objects and
  /// back, which takes tree nodes each way. False, doing nothing, for any other object or move.
  bool JumpInFixedTree(btCollisionObject& o);
  void ForgetMover(btCollisionObject& o);
  /// Before Bullet's step: the broadphase moves an object that was not re-bounded for two of its
  /// passes from its tree of moving objects to its tree of fixed ones, and back at its next move
  /// (a removal, an insertion and a pair search each way). A mover that was not moved in this
  /// step is re-bounded where it stands, which keeps it among the moving ones; once it has stood
  /// still for kHoldSteps steps it is let go.
  void HoldMovers();

  // Colliders (world_colliders.cpp).
  void BuildShape(detail::ColliderRec& c);
  void AddColliderObject(detail::ColliderRec& c);
  void RemoveColliderObject(detail::ColliderRec& c);
  int ColliderCategory(const detail::ColliderRec& c) const;
  btTransform ColliderWorldTransform(const detail::ColliderRec& c) const;
  void SyncAttachedTriggers(const detail::BodyRec& b);
  void DetachFromBody(detail::ColliderRec& c);
  /// Collider of a Bullet object; for a body, `childIndex` picks the compound child.
  detail::ColliderRec* ColliderOf(const btCollisionObject* object, int childIndex) const;
  const detail::BodyRec* BodyOf(const btCollisionObject* object) const;
  bool ContainsPoint(const detail::ColliderRec& c, const btVector3& worldPoint) const;

  // Contacts (world_contacts.cpp).
  void CollectPairs();
  void DiffPairs();
  void EndPairsOf(uint32_t colliderIndex, std::vector<ContactEvent>* endedPairs);

  // Wheels (world_wheels.cpp).
  void SyncVehicle(detail::BodyRec& b);
  void DestroyVehicle(detail::BodyRec& b);
  /// Maps the wheel settings and inputs onto Bullet and applies the wheel impulses.
  void PreStepVehicle(detail::BodyRec& b, float dt);
  void PostStepVehicle(detail::BodyRec& b);
};

}  // namespace rj
