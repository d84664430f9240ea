// Wheels: all wheels of one body drive one Bullet raycast vehicle. The wheel settings are
// mapped onto Bullet's tuning every step, so they may change at any time.

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::WheelRec;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
// Share of the sideways contact force that rolls the chassis (0 none, 1 physical).
constexpr float kRollInfluence = 0.1f;
constexpr int kFrictionPasses = 4;
// A wheel's suspension pushes with at most this many times the chassis' weight.
constexpr float kMaxSuspensionWeights = 6.0f;

}  // namespace

void detail::GripVehicle::updateFriction(btScalar dt) {
  const int n = getNumWheels();
  impulses_.resize(size_t(n));
  btRigidBody& chassis = *getRigidBody();
  const btVector3 com = chassis.getCenterOfMassPosition();
  const btVector3 up = chassis.getCenterOfMassTransform().getBasis().getColumn(getUpAxis());
  bool anyContact = false;
  for (int i = 0; i < n; ++i) {
    btWheelInfo& w = m_wheelInfo[i];
    WheelImpulse& imp = impulses_[size_t(i)];
    w.m_skidInfo = 1.0f;
    imp.active = false;
    if (!w.m_raycastInfo.m_isInContact) continue;
    const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
    btVector3 axle = -getWheelTransformWS(i).getBasis().getColumn(getRightAxis());
    axle -= normal * axle.dot(normal);
    if (axle.fuzzyZero()) continue;
    imp.axle = axle.normalized();
    imp.forwardDir = normal.cross(imp.axle).normalized();
    const btVector3& point = w.m_raycastInfo.m_contactPointWS;
    imp.offset = point - com;
    // Sideways forces act lower on the chassis by the roll influence, to keep it upright.
    imp.sideOffset = imp.offset - up * (up.dot(imp.offset) * (1.0f - w.m_rollInfluence));
    imp.forwardMass = 1.0f / chassis.computeImpulseDenominator(point, imp.forwardDir);
    imp.sideMass = 1.0f / chassis.computeImpulseDenominator(point, imp.axle);
    const float load = w.m_wheelsSuspensionForce * dt;
    imp.maxForward = forwardGrip[size_t(i)] * load;
    imp.maxSide = sidewaysGrip[size_t(i)] * load;
    imp.forward = imp.side = 0.0f;
    imp.active = anyContact = true;
  }
  if (!anyContact) return;
  // A few sequential passes, each wheel correcting what the others left: the contacts stop
  // sliding sideways, and braked wheels stop rolling, within their grip. A pass that changes no
  // impulse leaves the chassis as it found it, so every later pass would repeat it.
  bool changed = true;
  for (int pass = 0; pass < kFrictionPasses && changed; ++pass) {
    changed = false;
    for (int i = 0; i < n; ++i) {
      WheelImpulse& imp = impulses_[size_t(i)];
      if (!imp.active) continue;
      const btWheelInfo& w = m_wheelInfo[i];
      const btVector3 vel = chassis.getVelocityInLocalPoint(imp.offset);
      float forward;
      if (w.m_engineForce != 0.0f) {
        forward = w.m_engineForce * dt;
      } else {
        forward = std::clamp(imp.forward - vel.dot(imp.forwardDir) * imp.forwardMass, -w.m_brake, w.m_brake);
      }
      float side = imp.side - vel.dot(imp.axle) * imp.sideMass;
      forward = std::clamp(forward, -imp.maxForward, imp.maxForward);
      side = std::clamp(side, -imp.maxSide, imp.maxSide);
      // Friction ellipse: grip used along the wheel leaves less across it.
      float e = 0.0f;
      if (imp.maxForward > 0.0f) e += (forward / imp.maxForward) * (forward / imp.maxForward);
      if (imp.maxSide > 0.0f) e += (side / imp.maxSide) * (side / imp.maxSide);
      float skid = 1.0f;
      if (e > 1.0f) {
        skid = 1.0f / std::sqrt(e);
        forward *= skid;
        side *= skid;
      }
      m_wheelInfo[i].m_skidInfo = skid;
      if (forward != imp.forward) chassis.applyImpulse(imp.forwardDir * (forward - imp.forward), imp.offset);
      if (side != imp.side) chassis.applyImpulse(imp.axle * (side - imp.side), imp.sideOffset);
      changed = changed || forward != imp.forward || side != imp.side;
      imp.forward = forward;
      imp.side = side;
    }
  }
}

void PhysicsWorld::Impl::DestroyVehicle(BodyRec& b) {
  if (!b.vehicle) return;
  detail::VehicleRec& v = *b.vehicle;
  for (size_t slot = 0; slot < v.wheelOfSlot.size(); ++slot) {
    if (WheelRec* w = wheels.At(v.wheelOfSlot[slot])) {
      w->rotation = v.vehicle->getWheelInfo(int(slot)).m_rotation;
      w->slot = -1;
    }
  }
  b.vehicle.reset();
}

void PhysicsWorld::Impl::SyncVehicle(BodyRec& b) {
  b.vehicleDirty = false;
  DestroyVehicle(b);
  // A kinematic chassis has no mass for Bullet's vehicle to work with.
  if (!b.inWorld || !b.dynamic()) return;
  std::vector<uint32_t> active;
  for (uint32_t index : b.wheels) {
    const WheelRec* w = wheels.At(index);
    if (w && w->enabled) active.push_back(index);
  }
  if (active.empty()) return;
  b.vehicle = std::make_unique<detail::VehicleRec>();
  detail::VehicleRec& v = *b.vehicle;
  v.raycaster.world = this;
  v.raycaster.chassis = &b;
  v.vehicle = std::make_unique<detail::GripVehicle>(v.tuning, b.rb.get(), &v.raycaster);
  v.raycaster.vehicle = v.vehicle.get();
  v.vehicle->setCoordinateSystem(0, 1, 2);
  for (uint32_t index : active) {
    WheelRec& w = *wheels.At(index);
    const WheelSettings& s = w.settings;
    btWheelInfo& info = v.vehicle->addWheel(
        detail::ToBt(s.position - b.com), detail::ToBt(s.rotation * Vector3(0, -1, 0)),
        detail::ToBt(s.rotation * Vector3(-1, 0, 0)), s.suspensionDistance, s.radius, v.tuning, false);
    info.m_rotation = w.rotation;
    w.slot = int(v.wheelOfSlot.size());
    v.wheelOfSlot.push_back(index);
  }
  v.vehicle->forwardGrip.assign(active.size(), 1.0f);
  v.vehicle->sidewaysGrip.assign(active.size(), 1.0f);
  b.rb->setActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::PreStepVehicle(BodyRec& b, float dt) {
  detail::VehicleRec& v = *b.vehicle;
  v.raycaster.hits.clear();
  const float chassisMass = 1.0f / b.rb->getInvMass();
  const float g = gravity.length();
  const float sprungMass = chassisMass / float(v.wheelOfSlot.size());
  for (size_t slot = 0; slot < v.wheelOfSlot.size(); ++slot) {
    const WheelRec& w = *wheels.At(v.wheelOfSlot[slot]);
    const WheelSettings& s = w.settings;
    btWheelInfo& info = v.vehicle->getWheelInfo(int(slot));
    info.m_chassisConnectionPointCS = detail::ToBt(s.position - b.com);
    info.m_wheelDirectionCS = detail::ToBt(s.rotation * Vector3(0, -1, 0));
    info.m_wheelAxleCS = detail::ToBt(s.rotation * Vector3(-1, 0, 0));
    const float radius = std::max(s.radius, 1e-3f);
    const float spring = std::max(s.suspensionSpring.spring, 0.0f);
    const float travel = std::max(s.suspensionDistance, 0.0f);
    const float target = std::clamp(s.suspensionSpring.targetPosition, 0.0f, 1.0f);
    // Bullet's spring is neutral at the rest length; preloading it by the sprung weight makes
    // the loaded wheel settle at the target point of its travel.
    const float preload = spring > 0.0f ? sprungMass * g / spring : 0.0f;
    const float rest = (1.0f - target) * travel + preload;
    info.m_wheelsRadius = radius;
    info.m_suspensionRestLength1 = rest;
    info.m_maxSuspensionTravelCm = rest * 100.0f;  // may compress up to the wheel's own position
    info.m_suspensionStiffness = spring / chassisMass;
    info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation =
        std::max(s.suspensionSpring.damper, 0.0f) / chassisMass;
    // The peak of each slip curve is the grip coefficient in that direction.
    info.m_frictionSlip = std::max(0.0f, s.forwardFriction.extremumValue * s.forwardFriction.stiffness);
    v.vehicle->forwardGrip[slot] = info.m_frictionSlip;
    v.vehicle->sidewaysGrip[slot] = std::max(0.0f, s.sidewaysFriction.extremumValue * s.sidewaysFriction.stiffness);
    info.m_rollInfluence = kRollInfluence;
    // Enough for a wheel to lift its share of a chassis slammed down onto the ground back onto
    // its springs, not so much that a hard landing's dampers throw it back into the air.
    info.m_maxSuspensionForce = std::max(6000.0f, kMaxSuspensionWeights * chassisMass * g);
    info.m_steering = w.steerAngle * kDeg2Rad;
    // Bullet applies its brake only to wheels without engine force, so motor and brake torque
    // are netted; with neither, the wheel's damping rate acts as rolling resistance.
    const float motor = std::isfinite(w.motorTorque) ? w.motorTorque : 0.0f;
    const float brake = std::isfinite(w.brakeTorque) ? std::max(w.brakeTorque, 0.0f) : 0.0f;
    const float net = std::fabs(motor) - brake;
    if (net > 0.0f) {
      info.m_engineForce = std::copysign(net, motor) / radius;
      info.m_brake = 0.0f;
    } else {
      info.m_engineForce = 0.0f;
      info.m_brake = std::max(-net, std::max(s.wheelDampingRate, 0.0f)) / radius * dt;
    }
  }
  // Not a world action: run before the solver, from the poses the contacts are found at.
  v.vehicle->updateVehicle(dt);
}

void PhysicsWorld::Impl::PostStepVehicle(BodyRec& b) {
  detail::VehicleRec& v = *b.vehicle;
  btVector3 normals(0, 0, 0);
  for (size_t slot = 0; slot < v.wheelOfSlot.size(); ++slot) {
    WheelRec& w = *wheels.At(v.wheelOfSlot[slot]);
    // The wheel transform from this step's update carries the steering; recomputing it here
    // would clear Bullet's contact flags.
    const btWheelInfo& info = v.vehicle->getWheelInfo(int(slot));
    WheelContact& c = w.contact;
    c.grounded = info.m_raycastInfo.m_isInContact;
    const btVector3 axle = -info.m_worldTransform.getBasis().getColumn(0);
    if (!c.grounded) {
      c = WheelContact{};
      w.rpm *= 0.99f;
      continue;
    }
    const btVector3 n = info.m_raycastInfo.m_contactNormalWS;
    normals += n;
    const btVector3 forward = n.cross(axle).normalized();
    const btVector3 sideways = n.cross(forward).normalized();
    const btVector3 vel =
        b.rb->getVelocityInLocalPoint(info.m_raycastInfo.m_contactPointWS - b.rb->getCenterOfMassPosition());
    const float forwardSpeed = vel.dot(forward);
    c.point = detail::FromBt(info.m_raycastInfo.m_contactPointWS);
    c.normal = detail::FromBt(n);
    c.forwardDir = detail::FromBt(forward);
    c.sidewaysDir = detail::FromBt(sideways);
    c.force = info.m_wheelsSuspensionForce;
    // Bullet's wheels have no spin of their own: forward slip is the lost grip (1 − skid
    // factor) signed by the drive direction, sideways slip the contact's sideways speed (m/s).
    c.forwardSlip = (1.0f - info.m_skidInfo) * (info.m_engineForce < 0.0f ? -1.0f : 1.0f);
    c.sidewaysSlip = vel.dot(sideways);
    c.collider = slot < v.raycaster.hits.size() ? v.raycaster.hits[slot] : ColliderId{};
    w.rpm = forwardSpeed / info.m_wheelsRadius * 60.0f / (2.0f * kPi);
  }
  v.groundNormal = normals.isZero() ? normals : normals.normalized();
}

}  // namespace rj
