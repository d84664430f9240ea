// PhysicsWorld's public operations and the step sequence.

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/physics/bullet_allocations.h"
#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::ColliderRec;
using detail::WheelRec;

PhysicsWorld::Impl::Impl() {
  // The world gets its gravity from the Impl's own copy, which gravity() reads back, so the two
  // have to change together, as SetGravity does.
  world.setGravity(gravity);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders are re-bounded explicitly when they move.
  world.setForceUpdateAllAabbs(false);
  // The stacks of the broadphase's pair searches and ray walks, at the size each walk sets
  // them to, so that the first walk of a kind takes no block in the middle of a round.
  for (btDbvt& tree : broadphase.m_sets) tree.m_stkStack.reserve(btDbvt::DOUBLE_STACKSIZE);
  broadphase.m_rayTestStacks[0].reserve(btDbvt::DOUBLE_STACKSIZE);
  // Room for more touching pairs than a scene has at once: a pair that appears later (a
  // trigger met in flight) takes no heap block.
  for (auto* list : {&rawPairs, &pairs, &previousPairs}) list->reserve(detail::kReservedPairs);
  // Bullet keeps at most four points in a contact manifold, hence four point slots for each
  // reserved pair.
  for (auto* list : {&rawPoints, &points}) list->reserve(detail::kReservedPairs * 4);
  events.reserve(detail::kReservedPairs * 2);
  // This callback is a global of the Bullet library, shared by every world in the process. Bullet
  // calls it only for objects that carry the custom material callback flag.
  gContactAddedCallback = &detail::SmoothMeshEdge;
}

// Bullet's world holds plain pointers to objects owned by the records, so these objects leave the
// world before the records are freed. The collider loop walks the whole slot range, where At()
// gives null for an empty slot.
PhysicsWorld::Impl::~Impl() {
  for (uint32_t index : bodyOrder) {
    if (BodyRec* b = bodies.At(index)) RemoveBodyFromWorld(*b);
  }
  for (uint32_t i = 0; i < colliders.capacity(); ++i) {
    if (ColliderRec* c = colliders.At(i)) RemoveColliderObject(*c);
  }
}

namespace {

// The pool is set up before the Impl exists because constructing the Bullet world already
// allocates. Both happen in the initializer of impl_, so no Bullet object of this world comes
// earlier.
std::unique_ptr<PhysicsWorld::Impl> MakeWorld() {
  UseBulletBlockPool();
  return std::make_unique<PhysicsWorld::Impl>();
}

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(MakeWorld()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->gravity); }
// The call wakes nothing: a body that is asleep stays at rest until something else activates it.
void PhysicsWorld::SetGravity(Vector3 g) {
  impl_->gravity = detail::ToBt(g);
  impl_->world.setGravity(impl_->gravity);
}

// ---- Bodies -------------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
  // The record lives on the heap, so the reference and the user pointer taken from it stay good
  // after the unique_ptr has moved into the pool.
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  b.settings = settings;
  b.compound = std::make_unique<btCompoundShape>();
  // Bullet takes a mass of zero to mean a static body, so the mass is kept at 1e-7 kg or more. The
  // compound starts empty; CreateCollider fills it through RebuildBody.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(settings.mass, 1e-7f), nullptr, b.compound.get());
  b.rb = std::make_unique<btRigidBody>(info);
  const BodyId id = impl_->bodies.Add(std::move(rec));
  b.id = id;
  b.rb->setUserPointer(&b);
  b.rb->setUserIndex(int(id.index) + 1);
  b.rb->setUserIndex2(detail::kObjectBody);
  auto& order = impl_->bodyOrder;
  // The order is kept sorted by slot index, so Step visits bodies in slot order whatever the order
  // of creation. Inserting 3 into 1, 4 gives 1, 3, 4.
  order.insert(std::lower_bound(order.begin(), order.end(), id.index), id.index);
  // Mass properties and pose are settled before the body enters the world, because Bullet chooses
  // its list and broadphase group at the moment it is added.
  impl_->ApplyMassProperties(b);
  impl_->SetObjectTransform(b, detail::MakeTransform(settings.position, settings.rotation), true);
  impl_->AddBodyToWorld(b);
  return id;
}

// A body's colliders outlive it: each is detached and put back in the world with an object of its
// own. The body leaves the world first, and its record goes last because the loops still read its
// lists.
void PhysicsWorld::DestroyBody(BodyId id) {
  BodyRec* b = impl_->Body(id);
  if (!b) return;
  impl_->RemoveBodyFromWorld(*b);
  // The loop walks a copy because detaching a collider changes the body's own list.
  for (uint32_t index : std::vector<uint32_t>(b->colliders)) {
    if (ColliderRec* c = impl_->colliders.At(index)) {
      impl_->DetachFromBody(*c);
      impl_->AddColliderObject(*c);
    }
  }
  // Unlike colliders, wheels have no existence without a body, so their ids become invalid here.
  for (uint32_t index : b->wheels) impl_->wheels.Remove(impl_->wheels.IdAt(index));
  auto& order = impl_->bodyOrder;
  order.erase(std::find(order.begin(), order.end(), id.index));
  impl_->bodies.Remove(id);
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Body(id) != nullptr; }

// A disabled body only leaves the Bullet world. Its id, settings, colliders and wheels stay, and
// its setters still work on the record.
void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
  BodyRec* b = impl_->Body(id);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  if (enabled) impl_->AddBodyToWorld(*b);
  else impl_->RemoveBodyFromWorld(*b);
}

Vector3 PhysicsWorld::BodyPosition(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  // Bullet's frame sits at the centre of mass, so the object's origin has to be worked back from
  // it through ObjectTransform.
  return b ? detail::FromBt(impl_->ObjectTransform(*b).getOrigin()) : Vector3{};
}

Quaternion PhysicsWorld::BodyRotation(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  // The object frame and Bullet's frame differ by a shift only, so the rotation can be read
  // directly.
  return b ? detail::FromBt(b->rb->getWorldTransform().getRotation()) : Quaternion{};
}

// Teleports the body. Targets left by MovePosition or MoveRotation are dropped, otherwise the next
// step would still carry out a move requested before the teleport.
void PhysicsWorld::SetBodyPose(BodyId id, Vector3 position, Quaternion rotation) {
  BodyRec* b = impl_->Body(id);
  if (!b) return;
  b->hasMovePosition = b->hasMoveRotation = false;
  impl_->SetObjectTransform(*b, detail::MakeTransform(position, rotation.normalized()), true);
  if (b->dynamic()) b->rb->activate(true);
}

// Only the target is recorded here; the pose does not change in this call. A second call before
// the step replaces the first target.
void PhysicsWorld::MovePosition(BodyId id, Vector3 position) {
  if (BodyRec* b = impl_->Body(id)) {
    b->hasMovePosition = true;
    b->movePosition = detail::ToBt(position);
  }
}

void PhysicsWorld::MoveRotation(BodyId id, Quaternion rotation) {
  if (BodyRec* b = impl_->Body(id)) {
    b->hasMoveRotation = true;
    b->moveRotation = detail::ToBt(rotation.normalized());
  }
}

Vector3 PhysicsWorld::Velocity(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? detail::FromBt(b->rb->getLinearVelocity()) : Vector3{};
}

// Kinematic bodies are skipped, as their velocity is not set by hand. Only a nonzero request wakes
// the body, so a caller that writes zero on every frame lets it go on sleeping.
void PhysicsWorld::SetVelocity(BodyId id, Vector3 v) {
  BodyRec* b = impl_->Body(id);
  if (!b || !b->dynamic()) return;
  b->rb->setLinearVelocity(impl_->LockLinear(*b, detail::ToBt(v)));
  if (v.sqrMagnitude() > 0.0f) b->rb->activate();
}

Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? detail::FromBt(b->rb->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 w) {
  BodyRec* b = impl_->Body(id);
  if (!b || !b->dynamic()) return;
  // Locked axes are cleared before the limit is applied, so a spin that is thrown away does not
  // use up part of the allowed speed.
  btVector3 v = impl_->LockAngular(*b, detail::ToBt(w));
  const float maxW = std::max(0.0f, b->settings.maxAngularVelocity);
  // Scaling the whole vector keeps the axis of the spin: with a limit of 7, (0, 6, 8) has length
  // 10 and becomes (0, 4.2, 5.6). A limit of 0 gives no spin, and the division only happens when
  // the length is above zero.
  if (v.length() > maxW) v *= maxW / v.length();
  b->rb->setAngularVelocity(v);
  if (w.sqrMagnitude() > 0.0f) b->rb->activate();
}

float PhysicsWorld::Mass(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->settings.mass : 0.0f;
}

// A mass that is not finite is ignored and the old one stays. Zero and negative values become 1e-7
// kg, since Bullet would treat a massless body as static.
void PhysicsWorld::SetMass(BodyId id, float kg) {
  BodyRec* b = impl_->Body(id);
  if (!b || !std::isfinite(kg)) return;
  b->settings.mass = std::max(kg, 1e-7f);
  impl_->ApplyMassProperties(*b);
}

float PhysicsWorld::Drag(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->settings.drag : 0.0f;
}
// Negative drag would add speed, so it becomes 0. A value that is not finite also gives 0 rather
// than keeping the old drag, unlike SetMass.
void PhysicsWorld::SetDrag(BodyId id, float drag) {
  if (BodyRec* b = impl_->Body(id)) b->settings.drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}
float PhysicsWorld::AngularDrag(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->settings.angularDrag : 0.0f;
}
void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
  if (BodyRec* b = impl_->Body(id)) b->settings.angularDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}
float PhysicsWorld::MaxAngularVelocity(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->settings.maxAngularVelocity : 0.0f;
}
// Only the limit is stored; a body already spinning faster is not slowed by this call.
void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float radPerSecond) {
  if (BodyRec* b = impl_->Body(id)) b->settings.maxAngularVelocity = std::max(radPerSecond, 0.0f);
}
float PhysicsWorld::MaxLinearVelocity(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->settings.maxLinearVelocity : 0.0f;
}
void PhysicsWorld::SetMaxLinearVelocity(BodyId id, float metresPerSecond) {
  if (BodyRec* b = impl_->Body(id)) b->settings.maxLinearVelocity = std::max(metresPerSecond, 0.0f);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b && b->settings.isKinematic;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  BodyRec* b = impl_->Body(id);
  if (!b || b->settings.isKinematic == kinematic) return;
  // Bullet keeps static, kinematic and dynamic bodies in different lists and broadphase
  // groups: take the body out, change it and put it back.
  const bool wasIn = b->inWorld;
  // Removal comes before the flag changes, so Bullet takes the body out of the lists it was filed
  // in. A body that was disabled stays out at the end.
  impl_->RemoveBodyFromWorld(*b);
  b->settings.isKinematic = kinematic;
  impl_->ApplyMassProperties(*b);
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  // Bullet derives a kinematic body's velocity from the difference between its interpolation
  // transform and its world transform. Making them equal keeps an old difference from being read
  // as motion.
  b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
  b->poseChangedSinceSave = true;
  b->kinematicSettled = false;
  if (wasIn) impl_->AddBodyToWorld(*b);
}

bool PhysicsWorld::UseGravity(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b && b->settings.useGravity;
}
void PhysicsWorld::SetUseGravity(BodyId id, bool use) {
  if (BodyRec* b = impl_->Body(id)) b->settings.useGravity = use;
}

RigidbodyConstraints PhysicsWorld::Constraints(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->settings.constraints : RigidbodyConstraints::None;
}

void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints c) {
  BodyRec* b = impl_->Body(id);
  if (!b) return;
  // Bits outside the six locks are dropped, so they cannot make equal sets of locks compare as
  // different: 127 and 126 both become 126.
  const RigidbodyConstraints next = c & RigidbodyConstraints::FreezeAll;
  // The mass properties depend on the constraints only: the same constraints leave them as
  // they are (callers set them again on every step).
  if (next != b->settings.constraints) {
    b->settings.constraints = next;
    impl_->ApplyMassProperties(*b);
  }
  // Locked components of the current motion stop at once.
  b->rb->setLinearVelocity(impl_->LockLinear(*b, b->rb->getLinearVelocity()));
  b->rb->setAngularVelocity(impl_->LockAngular(*b, b->rb->getAngularVelocity()));
}

Vector3 PhysicsWorld::CenterOfMass(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? b->com : Vector3{};
}

void PhysicsWorld::SetCenterOfMass(BodyId id, Vector3 local) {
  BodyRec* b = impl_->Body(id);
  if (!b) return;
  // The object frame has to be read before com changes, because it is computed from com. With the
  // object at (10, 0, 0), unrotated, and a local centre of (0, -0.5, 0), Bullet's frame moves to
  // (10, -0.5, 0).
  const btTransform object = impl_->ObjectTransform(*b);
  // From now on the centre is the caller's choice and rebuilds keep it, until ResetCenterOfMass
  // turns the automatic one on again.
  b->autoCom = false;
  b->com = local;
  // RebuildBody keeps the object frame where it is and shifts the Bullet frame.
  b->rb->setWorldTransform(btTransform(object.getRotation(), object * detail::ToBt(b->com)));
  impl_->RebuildBody(*b);
}

void PhysicsWorld::ResetCenterOfMass(BodyId id) {
  BodyRec* b = impl_->Body(id);
  if (!b) return;
  const btTransform object = impl_->ObjectTransform(*b);
  b->autoCom = true;
  impl_->RebuildBody(*b);
  // Puts the object back at the pose read above, so a new centre of mass does not show as a jump
  // of the object.
  impl_->SetObjectTransform(*b, object, true);
}

Vector3 PhysicsWorld::InertiaTensor(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? detail::FromBt(b->inertia) : Vector3{};
}

Vector3 PhysicsWorld::WorldCenterOfMass(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b ? detail::FromBt(b->rb->getCenterOfMassPosition()) : Vector3{};
}

// Nothing moves yet: the value is added to a sum that the next step uses, so two calls with 10 N
// act as 20 N. Each mode has its own sum because mass and step length enter differently. Calls for
// a kinematic body or one outside the world are dropped, not kept for later.
void PhysicsWorld::AddForce(BodyId id, Vector3 force, ForceMode mode) {
  BodyRec* b = impl_->Body(id);
  if (!b || !b->dynamic() || !b->inWorld) return;
  const btVector3 f = detail::ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->force += f; break;
    case ForceMode::Acceleration: b->acceleration += f; break;
    case ForceMode::Impulse: b->impulse += f; break;
    case ForceMode::VelocityChange: b->velocityChange += f; break;
  }
}

void PhysicsWorld::AddTorque(BodyId id, Vector3 torque, ForceMode mode) {
  BodyRec* b = impl_->Body(id);
  if (!b || !b->dynamic() || !b->inWorld) return;
  const btVector3 t = detail::ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->torque += t; break;
    case ForceMode::Acceleration: b->angularAcceleration += t; break;
    case ForceMode::Impulse: b->angularImpulse += t; break;
    case ForceMode::VelocityChange: b->angularVelocityChange += t; break;
  }
}

void PhysicsWorld::AddForceAtPosition(BodyId id, Vector3 force, Vector3 worldPoint, ForceMode mode) {
  BodyRec* b = impl_->Body(id);
  if (!b || !b->dynamic() || !b->inWorld) return;
  const btVector3 f = detail::ToBt(force);
  // The lever arm runs from the centre of mass, not from the object's origin; a force through the
  // centre gives no torque.
  const btVector3 r = detail::ToBt(worldPoint) - b->rb->getCenterOfMassPosition();
  // The mass-free modes act on the point as the equivalent force or impulse.
  const float mass = b->settings.mass;
  switch (mode) {
    case ForceMode::Force: b->force += f; b->torque += r.cross(f); break;
    // The linear part stays free of mass, while the turning part becomes a real torque so that the
    // body's inertia resists it. For mass 2, arm (1, 0, 0) and acceleration (0, 3, 0), the torque
    // is (0, 0, 6).
    case ForceMode::Acceleration: b->acceleration += f; b->torque += r.cross(f * mass); break;
    case ForceMode::Impulse: b->impulse += f; b->angularImpulse += r.cross(f); break;
    case ForceMode::VelocityChange: b->velocityChange += f; b->angularImpulse += r.cross(f * mass); break;
  }
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodyRec* b = impl_->Body(id);
  return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

// The velocities are cleared first, otherwise the body would carry on with its old motion once
// woken.
void PhysicsWorld::Sleep(BodyId id) {
  BodyRec* b = impl_->Body(id);
  if (!b || !b->dynamic()) return;
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyId id) {
  if (BodyRec* b = impl_->Body(id); b && b->dynamic()) b->rb->activate(true);
}

// ---- Colliders ----------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(const ColliderSettings& settings, BodyId body) {
  // An empty or stale body id gives a static collider, whose pose is then read as a world pose.
  auto rec = std::make_unique<ColliderRec>();
  ColliderRec& c = *rec;
  c.settings = settings;
  c.settings.rotation = settings.rotation.normalized();
  BodyRec* b = impl_->Body(body);
  if (b) c.body = body;
  // The owner is already set at this point, so the shape can be built for the place where it will
  // be used.
  impl_->BuildShape(c);
  c.id = impl_->colliders.Add(std::move(rec));
  if (b) {
    b->colliders.insert(std::lower_bound(b->colliders.begin(), b->colliders.end(), c.id.index), c.id.index);
    // A solid collider becomes part of its body's compound, which changes mass distribution and
    // shape, hence the rebuild. Triggers and static colliders use an object of their own.
    if (c.solidOnBody()) impl_->RebuildBody(*b);
  }
  impl_->AddColliderObject(c);
  return c.id;
}

// Pairs are ended first, while the record can still describe them. The object then leaves the
// world and the body lets go of the collider before the record, and the shape it owns, is freed.
void PhysicsWorld::DestroyCollider(ColliderId id, std::vector<ContactEvent>* endedPairs) {
  ColliderRec* c = impl_->Col(id);
  if (!c) return;
  impl_->EndPairsOf(id.index, endedPairs);
  impl_->RemoveColliderObject(*c);
  impl_->DetachFromBody(*c);
  impl_->colliders.Remove(id);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Col(id) != nullptr; }

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled, std::vector<ContactEvent>* endedPairs) {
  ColliderRec* c = impl_->Col(id);
  if (!c || c->enabled == enabled) return;
  if (!enabled) impl_->EndPairsOf(id.index, endedPairs);
  // The flag changes before the rebuild, which works from the records as they stand.
  c->enabled = enabled;
  if (c->solidOnBody()) {
    impl_->RebuildBody(*impl_->Body(c->body));
  } else if (enabled) {
    impl_->AddColliderObject(*c);
  } else {
    impl_->RemoveColliderObject(*c);
  }
}

bool PhysicsWorld::ColliderEnabled(ColliderId id) const {
  const ColliderRec* c = impl_->Col(id);
  return c && c->enabled;
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, Vector3 position, Quaternion rotation) {
  ColliderRec* c = impl_->Col(id);
  if (!c) return;
  BodyRec* nb = impl_->Body(body);
  // A stale body id counts as no body, so attaching a static collider to a destroyed body is just
  // a move. The same owner also needs no more than a new pose.
  if (c->body == (nb ? body : BodyId{})) {
    SetColliderPose(id, position, rotation);
    return;
  }
  // The collider leaves the world and its old body before the new pose is stored, since the pose
  // is read in the frame of the new owner. Without a new body it stays static.
  impl_->RemoveColliderObject(*c);
  impl_->DetachFromBody(*c);
  c->settings.position = position;
  c->settings.rotation = rotation.normalized();
  if (nb) {
    c->body = body;
    nb->colliders.insert(std::lower_bound(nb->colliders.begin(), nb->colliders.end(), id.index), id.index);
    if (c->solidOnBody()) impl_->RebuildBody(*nb);
  }
  impl_->AddColliderObject(*c);
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
  const ColliderRec* c = impl_->Col(id);
  return c ? c->body : BodyId{};
}

void PhysicsWorld::SetColliderPose(ColliderId id, Vector3 position, Quaternion rotation) {
  ColliderRec* c = impl_->Col(id);
  if (!c) return;
  c->settings.position = position;
  c->settings.rotation = rotation.normalized();
  if (c->solidOnBody()) {
    // The body's compound holds the pose of each solid child, so moving one means rebuilding the
    // body. This costs far more than moving a trigger or a static collider.
    impl_->RebuildBody(*impl_->Body(c->body));
  } else if (c->inWorld) {
    c->object->setWorldTransform(impl_->ColliderWorldTransform(*c));
    // Bullet does not refresh the bounds of still objects in this world, so without this call
    // contacts and rays would go on using the old place.
    impl_->Rebound(*c->object);
  }
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeSettings& shape) {
  ColliderRec* c = impl_->Col(id);
  if (!c) return;
  // A collider's own object leaves the world so its pairs are rebuilt for the new shape; the
  // old shape lives until the body's compound no longer holds it.
  const bool wasIn = c->inWorld;
  impl_->RemoveColliderObject(*c);
  std::unique_ptr<btCollisionShape> oldShape = std::move(c->shape);
  // Bullet's mesh shapes refer to their triangles instead of copying them, so the old mesh and
  // edge data are held alongside the old shape until this function returns.
  std::unique_ptr<btTriangleMesh> oldMesh = std::move(c->triangles);
  std::unique_ptr<btTriangleInfoMap> oldEdgeInfo = std::move(c->edgeInfo);
  c->settings.shape = shape;
  impl_->BuildShape(*c);
  if (c->solidOnBody()) impl_->RebuildBody(*impl_->Body(c->body));
  else if (wasIn) impl_->AddColliderObject(*c);
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
  ColliderRec* c = impl_->Col(id);
  if (!c || c->settings.isTrigger == isTrigger) return;
  impl_->RemoveColliderObject(*c);
  // Whether the collider was in the compound is noted before the change, because the rebuild is
  // needed both ways: to take out a child that becomes a trigger and to put in a trigger that
  // becomes solid.
  const bool wasChild = c->childIndex >= 0;
  c->settings.isTrigger = isTrigger;
  c->childIndex = -1;
  if (BodyRec* b = impl_->Body(c->body); b && (wasChild || c->solidOnBody())) impl_->RebuildBody(*b);
  impl_->AddColliderObject(*c);
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
  if (ColliderRec* c = impl_->Col(id)) c->settings.layer = layer;
}

const ColliderSettings& PhysicsWorld::Collider(ColliderId id) const {
  // An invalid id gets a shared default, so the returned reference can be read without a check. A
  // reference to real settings lasts only as long as the collider.
  static const ColliderSettings kNone;
  const ColliderRec* c = impl_->Col(id);
  return c ? c->settings : kNone;
}

Vector3 PhysicsWorld::ColliderWorldPosition(ColliderId id) const {
  const ColliderRec* c = impl_->Col(id);
  return c ? detail::FromBt(impl_->ColliderWorldTransform(*c).getOrigin()) : Vector3{};
}

Quaternion PhysicsWorld::ColliderWorldRotation(ColliderId id) const {
  const ColliderRec* c = impl_->Col(id);
  return c ? detail::FromBt(impl_->ColliderWorldTransform(*c).getRotation()) : Quaternion{};
}

// ---- Wheels -------------------------------------------------------------------------------

WheelId PhysicsWorld::CreateWheel(BodyId body, const WheelSettings& settings) {
  BodyRec* b = impl_->Body(body);
  if (!b) return {};
  auto rec = std::make_unique<WheelRec>();
  rec->body = body;
  rec->settings = settings;
  rec->settings.rotation = settings.rotation.normalized();
  WheelRec& w = *rec;
  w.id = impl_->wheels.Add(std::move(rec));
  b->wheels.insert(std::lower_bound(b->wheels.begin(), b->wheels.end(), w.id.index), w.id.index);
  // The vehicle is not built here but at the start of the next Step, so adding four wheels costs
  // one rebuild.
  b->vehicleDirty = true;
  return w.id;
}

void PhysicsWorld::DestroyWheel(WheelId id) {
  WheelRec* w = impl_->wheels.Get(id);
  if (!w) return;
  if (BodyRec* b = impl_->Body(w->body)) {
    // The vehicle goes at once instead of waiting for the next Step, because its wheel slots still
    // include the one being removed.
    impl_->DestroyVehicle(*b);
    b->wheels.erase(std::find(b->wheels.begin(), b->wheels.end(), id.index));
    b->vehicleDirty = true;
  }
  impl_->wheels.Remove(id);
}

bool PhysicsWorld::IsValid(WheelId id) const { return impl_->wheels.Get(id) != nullptr; }

void PhysicsWorld::SetWheelEnabled(WheelId id, bool enabled) {
  WheelRec* w = impl_->wheels.Get(id);
  if (!w || w->enabled == enabled) return;
  w->enabled = enabled;
  // A disabled wheel must not go on reporting the ground it last stood on.
  if (!enabled) w->contact = WheelContact{};
  if (BodyRec* b = impl_->Body(w->body)) b->vehicleDirty = true;
}

void PhysicsWorld::SetWheelSettings(WheelId id, const WheelSettings& settings) {
  if (WheelRec* w = impl_->wheels.Get(id)) {
    w->settings = settings;
    w->settings.rotation = settings.rotation.normalized();
  }
}

const WheelSettings& PhysicsWorld::Wheel(WheelId id) const {
  static const WheelSettings kNone;
  const WheelRec* w = impl_->wheels.Get(id);
  return w ? w->settings : kNone;
}

BodyId PhysicsWorld::WheelBody(WheelId id) const {
  const WheelRec* w = impl_->wheels.Get(id);
  return w ? w->body : BodyId{};
}

// Inputs replace the previous ones; unlike forces they do not add up over several calls.
void PhysicsWorld::SetWheelInputs(WheelId id, float motorTorque, float brakeTorque, float steerAngle) {
  if (WheelRec* w = impl_->wheels.Get(id)) {
    w->motorTorque = motorTorque;
    w->brakeTorque = brakeTorque;
    w->steerAngle = steerAngle;
  }
}

const WheelContact& PhysicsWorld::WheelGroundContact(WheelId id) const {
  static const WheelContact kNone;
  const WheelRec* w = impl_->wheels.Get(id);
  return w ? w->contact : kNone;
}

float PhysicsWorld::WheelRpm(WheelId id) const {
  const WheelRec* w = impl_->wheels.Get(id);
  return w ? w->rpm : 0.0f;
}

// For an invalid id both outputs keep the values the caller put in them.
void PhysicsWorld::WheelWorldPose(WheelId id, Vector3& position, Quaternion& rotation) const {
  const WheelRec* w = impl_->wheels.Get(id);
  if (!w) return;
  const BodyRec* b = impl_->Body(w->body);
  if (b && b->vehicle && w->slot >= 0) {
    // Built from a copy: updating the wheel transform clears Bullet's contact flags.
    btRaycastVehicle& v = *b->vehicle->vehicle;
    const btWheelInfo saved = v.getWheelInfo(w->slot);
    // The false argument asks for the body's actual transform and not an interpolated one.
    v.updateWheelTransform(w->slot, false);
    const btTransform t = v.getWheelTransformWS(w->slot);
    v.getWheelInfo(w->slot) = saved;
    position = detail::FromBt(t.getOrigin());
    rotation = detail::FromBt(t.getRotation());
    return;
  }
  // Not simulated: hanging fully extended below its mount, unturned.
  const btTransform object = b ? impl_->ObjectTransform(*b) : btTransform::getIdentity();
  const Vector3 down = w->settings.rotation * Vector3(0, -1, 0);
  // With the body at the origin, a mount at (0, 0.5, 0) and 0.3 m of travel, the wheel hangs at
  // (0, 0.2, 0).
  position = detail::FromBt(object * detail::ToBt(w->settings.position + down * w->settings.suspensionDistance));
  rotation = detail::FromBt(object.getRotation()) * w->settings.rotation;
}

// The body's mass is shared equally among its enabled wheels, whatever their positions: 1200 kg on
// four wheels with one disabled gives 400 kg for each of the other three and 0 for the disabled
// one.
float PhysicsWorld::WheelSprungMass(WheelId id) const {
  const WheelRec* w = impl_->wheels.Get(id);
  const BodyRec* b = w ? impl_->Body(w->body) : nullptr;
  if (!b) return 0.0f;
  int active = 0;
  for (uint32_t index : b->wheels) active += impl_->wheels.At(index)->enabled ? 1 : 0;
  return active > 0 && w->enabled ? b->settings.mass / float(active) : 0.0f;
}

// ---- Stepping -----------------------------------------------------------------------------

namespace {
// Long enough for an object moved once a frame at up to 16 fixed steps a frame.
constexpr long kHoldSteps = 16;

/// Adds the pairs an object's leaf overlaps in a broadphase tree, as the broadphase does for
/// an object it re-bounds.
struct LeafPairs : btDbvt::ICollide {
  btDbvtBroadphase& broadphase;
  explicit LeafPairs(btDbvtBroadphase& b) : broadphase(b) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    // The object's leaf is itself in one of the searched trees, so the search also finds it
    // meeting itself.
    if (a == b) return;
    // The pair cache applies the overlap filter and returns the existing entry for a known pair,
    // so meeting a pair twice does no harm.
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                               static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
};

}  // namespace

// Bullet keeps resting objects in a fixed tree and shifts one to the moving tree when its bounds
// are set. For a jump to a separate place this updates the leaf inside the fixed tree and searches
// for pairs itself. False means nothing was changed and the ordinary update has to do the work.
bool PhysicsWorld::Impl::JumpInFixedTree(btCollisionObject& o) {
  auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
  if (proxy == nullptr || proxy->stage != btDbvtBroadphase::STAGECOUNT) return false;
  // The bounds Bullet gives a still object: its shape's, widened by the contact threshold.
  btVector3 low, high;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), low, high);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  low -= threshold;
  high += threshold;
  // Bullet stops simulating a moving object of absurd size; that stays its call.
  if (!o.isStaticObject() && (high - low).length2() >= btScalar(1e12)) return false;
  btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
  // Old and new bounds that overlap suggest continuous motion, which the moving tree handles
  // better.
  if (Intersect(proxy->leaf->volume, bounds)) return false;
  btDbvt& fixed = broadphase.m_sets[1];
  fixed.update(proxy->leaf, bounds);
  // The proxy has its own copy of the bounds, which has to agree with the leaf; HoldMovers hands
  // this copy back to the broadphase.
  proxy->m_aabbMin = low;
  proxy->m_aabbMax = high;
  // Pairs from the old place are still in the cache; this makes the broadphase's next pass look
  // for pairs that no longer overlap.
  broadphase.m_needcleanup = true;
  LeafPairs pairs(broadphase);
  fixed.collideTTpersistentStack(fixed.m_root, proxy->leaf, pairs);
  broadphase.m_sets[0].collideTTpersistentStack(broadphase.m_sets[0].m_root, proxy->leaf, pairs);
  return true;
}

void PhysicsWorld::Impl::Rebound(btCollisionObject& o) {
  const bool still = o.isStaticOrKinematicObject();
  if (still && JumpInFixedTree(o)) return;
  world.updateSingleAabb(&o);
  // Awake dynamic bodies are re-bounded by Bullet in every step.
  if (!still) return;
  const long step = timing.steps;
  // User index 3 holds the object's slot in movers, or -1 when it is not listed. A listed object
  // only gets a new step number, so it never appears twice.
  if (o.getUserIndex3() >= 0) {
    movers[size_t(o.getUserIndex3())].step = step;
    return;
  }
  o.setUserIndex3(int(movers.size()));
  movers.push_back({&o, step});
}

void PhysicsWorld::Impl::ForgetMover(btCollisionObject& o) {
  const int slot = o.getUserIndex3();
  if (slot < 0) return;
  // The last entry fills the gap, so removal costs the same for any slot: forgetting slot 0 of
  // three moves the object from slot 2 to slot 0. When the object is itself the last entry, it is
  // given its own slot again, which is why -1 is written at the end.
  movers[size_t(slot)] = movers.back();
  movers[size_t(slot)].object->setUserIndex3(slot);
  movers.pop_back();
  o.setUserIndex3(-1);
}

// Keeps recently moved still objects in the moving tree. Bullet would shift one to the fixed tree
// after a few quiet steps and back at its next move, with a new pair search each time.
void PhysicsWorld::Impl::HoldMovers() {
  const long step = timing.steps;
  for (size_t i = 0; i < movers.size();) {
    const Mover m = movers[i];
    // An object last moved at step 100 is held through step 115 and forgotten at step 116. The
    // index does not advance then, because another entry may have taken this slot.
    if (step - m.step >= kHoldSteps) {
      ForgetMover(*m.object);
      continue;
    }
    btBroadphaseProxy* proxy = m.object->getBroadphaseHandle();
    // Setting unchanged bounds counts as an update for Bullet, and that is enough to keep the
    // object in the moving tree. One already re-bounded for this step needs no second call.
    if (m.step != step && proxy) broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher);
    ++i;
  }
}

void PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (uint32_t index : w.bodyOrder) {
    BodyRec& b = *w.bodies.At(index);
    // Wheel changes are taken up before the world test, so a disabled body's vehicle is brought up
    // to date as well.
    if (b.vehicleDirty) w.SyncVehicle(b);
    if (!b.inWorld) continue;
    w.PreStep(b, dt);
    if (b.vehicle) w.PreStepVehicle(b, dt);
  }
  // Runs after the bodies are prepared, so objects re-bounded there already carry this step's
  // number.
  w.HoldMovers();
  const Clock::time_point solverStart = Clock::now();
  // With zero substeps allowed Bullet advances once by exactly dt and keeps no remainder, so one
  // Step is one simulation step.
  w.world.stepSimulation(dt, 0, dt);
  const Clock::time_point solverEnd = Clock::now();
  w.moved.clear();
  for (uint32_t index : w.bodyOrder) {
    BodyRec& b = *w.bodies.At(index);
    if (!b.inWorld) continue;
    // A dynamic body counts as moved while it is awake, even if it hardly changes place; a
    // kinematic one only if this step moved it.
    const bool moved = b.dynamic() ? b.rb->isActive() : b.movedThisStep;
    b.movedThisStep = false;
    // Comes before the moved test so that the wheels of a sleeping body are updated too.
    if (b.vehicle) w.PostStepVehicle(b);
    if (!moved) continue;
    if (b.dynamic()) w.ClampSpeed(b);
    w.moved.push_back(b.id);
    // Triggers have their own objects outside the compound, so Bullet does not carry them along
    // with a dynamic body.
    if (b.dynamic()) w.SyncAttachedTriggers(b);
  }
  // The pairs have to be collected before they can be compared with those of the previous step,
  // which gives the enter, stay and exit events.
  w.CollectPairs();
  w.DiffPairs();
  // Counted only now, so an object moved between two steps is stamped with the number of the
  // coming step.
  ++w.timing.steps;
  w.timing.solverSeconds += std::chrono::duration<double>(solverEnd - solverStart).count();
  w.timing.seconds += std::chrono::duration<double>(Clock::now() - start).count();
}

const PhysicsWorld::StepTiming& PhysicsWorld::stepTiming() const { return impl_->timing; }

// These spans look into buffers that the next Step refills, so a caller that needs the data for
// longer has to copy it.
std::span<const ContactEvent> PhysicsWorld::contactEvents() const { return impl_->events; }
std::span<const ContactPointData> PhysicsWorld::contactPoints() const { return impl_->points; }
std::span<const BodyId> PhysicsWorld::movedBodies() const { return impl_->moved; }

}  // namespace rj
