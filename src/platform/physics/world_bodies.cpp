// Rigid bodies: object frame versus centre-of-mass frame, mass properties, locks, and the
// per-step application of accumulated forces and drag.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::ColliderRec;

namespace {

// Default material: each side gets √0.6 so that Bullet's product rule yields 0.6 for two
// default surfaces, the friction the game's level was tuned with.
constexpr float kSideFriction = 0.7745967f;
constexpr float kMinMass = 1e-7f;

btVector3 ChildInertia(const ColliderRec& c, float mass) {
  btVector3 inertia(0, 0, 0);
  switch (c.settings.shape.type) {
    case ShapeType::Sphere:
    case ShapeType::Capsule:
      c.shape->calculateLocalInertia(mass, inertia);
      break;
    default: {
      // Boxes exactly; hulls and meshes as their bounding box.
      const btVector3 e = c.boxHalfExtents * 2.0f;
      inertia.setValue(mass / 12.0f * (e.y() * e.y() + e.z() * e.z()),
                       mass / 12.0f * (e.x() * e.x() + e.z() * e.z()),
                       mass / 12.0f * (e.x() * e.x() + e.y() * e.y()));
    }
  }
  return inertia;
}

}  // namespace

btTransform PhysicsWorld::Impl::ObjectTransform(const BodyRec& b) const {
  const btTransform& t = b.rb->getWorldTransform();
  return btTransform(t.getRotation(), t.getOrigin() - t.getBasis() * detail::ToBt(b.com));
}

void PhysicsWorld::Impl::SetObjectTransform(BodyRec& b, const btTransform& object, bool teleport) {
  btTransform t(object.getRotation(), object * detail::ToBt(b.com));
  b.rb->setWorldTransform(t);
  if (teleport) b.rb->setInterpolationWorldTransform(t);
  b.poseChangedSinceSave = true;
  b.kinematicSettled = false;
  // A body without solid colliders touches nothing and no ray hits it: its broadphase entry
  // stays where it is until it gets a shape (RebuildBody comes back here).
  if (b.inWorld && !b.children.empty()) Rebound(*b.rb);
  // A kinematic body's world inverse inertia is zero whatever its rotation.
  if (b.dynamic()) b.rb->updateInertiaTensor();
  SyncAttachedTriggers(b);
}

void detail::DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->isStaticOrKinematicObject()) continue;
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  }
}

void detail::DynamicsWorld::saveKinematicState(btScalar timeStep) {
  // Every rigid body joins the world through addRigidBody, never as a static one, so the
  // non-static list holds all of them; the colliders' own objects are not rigid bodies.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    auto* rec = body->getUserIndex2() == kObjectBody ? static_cast<BodyRec*>(body->getUserPointer()) : nullptr;
    if (!rec) {
      body->saveKinematicState(timeStep);
      continue;
    }
    if (rec->kinematicSettled && rec->settledStep == timeStep) continue;
    // A pose set as a teleport leaves Bullet's reference pose equal to it, so this derivation
    // already sees the body standing still.
    const bool stoodStill =
        !rec->poseChangedSinceSave ||
        std::memcmp(&body->getInterpolationWorldTransform(), &body->getWorldTransform(), sizeof(btTransform)) == 0;
    body->saveKinematicState(timeStep);
    rec->kinematicSettled = stoodStill;
    rec->settledStep = timeStep;
    rec->poseChangedSinceSave = false;
  }
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  const btTransform object = ObjectTransform(b);
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  b.children.clear();
  for (uint32_t index : b.colliders) {
    ColliderRec* c = colliders.At(index);
    if (!c) continue;
    c->childIndex = -1;
    if (c->enabled && !c->settings.isTrigger) b.children.push_back(index);
  }
  if (b.autoCom) {
    // Volume-weighted centre of the solid colliders; the plain mean when all volumes are zero.
    btVector3 sum(0, 0, 0), plain(0, 0, 0);
    float total = 0.0f;
    for (uint32_t index : b.children) {
      const ColliderRec& c = *colliders.At(index);
      sum += detail::ToBt(c.settings.position) * c.volume;
      plain += detail::ToBt(c.settings.position);
      total += c.volume;
    }
    btVector3 com(0, 0, 0);
    if (total > 0.0f) com = sum / total;
    else if (!b.children.empty()) com = plain / float(b.children.size());
    b.com = detail::FromBt(com);
  }
  const btTransform toCom(btQuaternion::getIdentity(), -detail::ToBt(b.com));
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderRec& c = *colliders.At(b.children[i]);
    c.childIndex = int(i);
    b.compound->addChildShape(toCom * detail::MakeTransform(c.settings.position, c.settings.rotation), c.shape.get());
  }
  // Adding children only ever grows the bounds; shrink them to what is there now.
  b.compound->recalculateLocalAabb();
  ApplyMassProperties(b);
  SetObjectTransform(b, object, true);
}

void PhysicsWorld::Impl::ApplyMassProperties(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  const int staticMask = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.settings.isKinematic) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setCollisionFlags((rb.getCollisionFlags() & ~staticMask) | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearFactor(btVector3(1, 1, 1));
    rb.updateInertiaTensor();
    return;
  }
  const float mass = std::max(b.settings.mass, kMinMass);
  btVector3 inertia(0, 0, 0);
  if (b.children.empty()) {
    // No solid collider: the inertia of a sphere 1 m across.
    inertia = btVector3(1, 1, 1) * (0.1f * mass);
  } else {
    float totalVolume = 0.0f;
    for (uint32_t index : b.children) totalVolume += colliders.At(index)->volume;
    const btVector3 com = detail::ToBt(b.com);
    for (uint32_t index : b.children) {
      const ColliderRec& c = *colliders.At(index);
      const float share = totalVolume > 0.0f ? c.volume / totalVolume : 1.0f / float(b.children.size());
      const float m = mass * share;
      const btVector3 local = ChildInertia(c, m);
      const btMatrix3x3 r(detail::ToBt(c.settings.rotation));
      const btVector3 d = detail::ToBt(c.settings.position) - com;
      for (int i = 0; i < 3; ++i) {
        float v = 0.0f;
        for (int k = 0; k < 3; ++k) v += r[i][k] * r[i][k] * local[k];
        v += m * (d.length2() - d[i] * d[i]);
        inertia[i] += v;
      }
    }
  }
  b.inertia = inertia;
  rb.setCollisionFlags(rb.getCollisionFlags() & ~staticMask);
  rb.setMassProps(mass, inertia);
  // Frozen rotations remove the body's response about its own axes; frozen positions use
  // Bullet's per-world-axis factor.
  const RigidbodyConstraints c = b.settings.constraints;
  btVector3 inv = rb.getInvInertiaDiagLocal();
  if (HasAll(c, RigidbodyConstraints::FreezeRotationX)) inv.setX(0);
  if (HasAll(c, RigidbodyConstraints::FreezeRotationY)) inv.setY(0);
  if (HasAll(c, RigidbodyConstraints::FreezeRotationZ)) inv.setZ(0);
  rb.setInvInertiaDiagLocal(inv);
  rb.setLinearFactor(btVector3(HasAll(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                               HasAll(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                               HasAll(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
  rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
  if (b.inWorld || !b.enabled) return;
  btRigidBody& rb = *b.rb;
  // Gravity is set per body before each step, so the world's copy must not overwrite it.
  rb.setFlags(BT_DISABLE_WORLD_GRAVITY);
  rb.setDamping(0.0f, 0.0f);
  rb.setFriction(kSideFriction);
  rb.setRestitution(0.0f);
  rb.setSleepingThresholds(0.1f, 0.1f);
  const int category = b.category();
  world.addRigidBody(&rb, category, detail::CategoryMask(category));
  if (b.settings.isKinematic) {
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else if (b.vehicle || !b.wheels.empty()) {
    // A sleeping chassis ignores engine force.
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);
  }
  b.inWorld = true;
  for (uint32_t index : b.colliders) {
    ColliderRec* c = colliders.At(index);
    if (c && c->settings.isTrigger) AddColliderObject(*c);
  }
  b.vehicleDirty = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  DestroyVehicle(b);
  for (uint32_t index : b.colliders) {
    ColliderRec* c = colliders.At(index);
    if (c && c->settings.isTrigger) RemoveColliderObject(*c);
  }
  ForgetMover(*b.rb);
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
}

btVector3 PhysicsWorld::Impl::LockLinear(const BodyRec& b, const btVector3& v) const {
  return v * b.rb->getLinearFactor();
}

btVector3 PhysicsWorld::Impl::LockAngular(const BodyRec& b, const btVector3& w) const {
  const RigidbodyConstraints c = b.settings.constraints & RigidbodyConstraints::FreezeRotation;
  if (c == RigidbodyConstraints::None) return w;
  const btMatrix3x3& r = b.rb->getWorldTransform().getBasis();
  btVector3 local = r.transpose() * w;
  if (HasAll(c, RigidbodyConstraints::FreezeRotationX)) local.setX(0);
  if (HasAll(c, RigidbodyConstraints::FreezeRotationY)) local.setY(0);
  if (HasAll(c, RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
  return r * local;
}

void PhysicsWorld::Impl::PreStep(BodyRec& b, float dt) {
  btRigidBody& rb = *b.rb;
  const btVector3 zero(0, 0, 0);
  const bool moved = b.hasMovePosition || b.hasMoveRotation;
  b.movedThisStep = moved;
  if (moved) {
    btTransform object = ObjectTransform(b);
    if (b.hasMovePosition) object.setOrigin(b.movePosition);
    if (b.hasMoveRotation) object.setRotation(b.moveRotation);
    // A kinematic body keeps its previous pose as Bullet's reference and so gets the velocity
    // that carries it there; a dynamic body is simply placed.
    SetObjectTransform(b, object, b.dynamic());
    b.hasMovePosition = b.hasMoveRotation = false;
  }
  if (!b.dynamic()) {
    b.preStepVelocity = rb.getLinearVelocity();
    b.force = b.torque = b.acceleration = b.angularAcceleration = zero;
    b.impulse = b.angularImpulse = b.velocityChange = b.angularVelocityChange = zero;
    return;
  }
  if (moved) rb.activate(true);

  btVector3 v = rb.getLinearVelocity();
  btVector3 w = rb.getAngularVelocity();
  b.preStepVelocity = v;
  const bool push = !(b.force.isZero() && b.torque.isZero() && b.acceleration.isZero() &&
                      b.angularAcceleration.isZero() && b.impulse.isZero() && b.angularImpulse.isZero() &&
                      b.velocityChange.isZero() && b.angularVelocityChange.isZero());
  if (push) {
    v += LockLinear(b, b.impulse * rb.getInvMass() + b.velocityChange);
    w += LockAngular(b, rb.getInvInertiaTensorWorld() * b.angularImpulse + b.angularVelocityChange +
                            b.angularAcceleration * dt);
  }
  v *= std::max(0.0f, 1.0f - b.settings.drag * dt);
  w *= std::max(0.0f, 1.0f - b.settings.angularDrag * dt);
  const float maxW = std::max(0.0f, b.settings.maxAngularVelocity);
  const float wLen = w.length();
  if (wLen > maxW) w *= maxW / wLen;
  btVector3 g = b.settings.useGravity ? gravity : zero;
  if (b.vehicle && !b.vehicle->groundNormal.isZero()) {
    // The wheel impulses are applied before the solver step (see Step). Gravity along the
    // ground goes into the velocity first, so that braked and sideways-gripping wheels cancel
    // this step's downhill pull rather than last step's; the part along the ground normal is
    // left to the solver, out of sight of the suspension dampers.
    const btVector3& n = b.vehicle->groundNormal;
    const btVector3 normalPart = n * g.dot(n);
    v += LockLinear(b, (g - normalPart) * dt);
    g = normalPart;
  }
  rb.setGravity(g);
  btVector3 force = b.force + b.acceleration * (1.0f / rb.getInvMass());
  // The speed cap. Within the step the forces and gravity may carry the body to twice the cap,
  // so that contacts can first turn away what presses into them; past that they go into the
  // velocity here, scaled back, and Bullet adds only the gravity again. The step's result is
  // capped once the solver is done (ClampSpeed).
  const float maxV = 2.0f * b.settings.maxLinearVelocity;
  const btVector3 gStep = LockLinear(b, g * dt);
  const btVector3 next = v + LockLinear(b, force * (rb.getInvMass() * dt)) + gStep;
  if (next.length2() > maxV * maxV) {
    // Scaled by the largest component first, so that a length beyond the float range keeps
    // its direction; infinite components alone give the direction when there are any.
    const float big = std::max({std::fabs(next.x()), std::fabs(next.y()), std::fabs(next.z())});
    btVector3 unit = next / big;
    if (!std::isfinite(big)) {
      for (int i = 0; i < 3; ++i) unit[i] = std::isinf(next[i]) ? std::copysign(1.0f, next[i]) : 0.0f;
    }
    v = (unit.isZero() ? unit : unit * (maxV / unit.length())) - gStep;
    force.setZero();
  }
  if (push) {
    rb.applyCentralForce(force);
    rb.applyTorque(b.torque);
  }
  rb.setLinearVelocity(v);
  rb.setAngularVelocity(w);
  if (push) {
    rb.activate();
    b.force = b.torque = b.acceleration = b.angularAcceleration = zero;
    b.impulse = b.angularImpulse = b.velocityChange = b.angularVelocityChange = zero;
  }
}

void PhysicsWorld::Impl::ClampSpeed(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  const float maxV = b.settings.maxLinearVelocity;
  const btVector3 v = rb.getLinearVelocity();
  if (v.length2() > maxV * maxV) rb.setLinearVelocity(v * (maxV / v.length()));
}

}  // namespace rj
