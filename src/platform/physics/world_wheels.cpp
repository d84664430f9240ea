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

}  // namespace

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
  v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, b.rb.get(), &v.raycaster);
  v.vehicle->setCoordinateSystem(0, 1, 2);
  for (uint32_t index : active) {
    WheelRec& w = *wheels.At(index);
    const WheelSettings& s = w.settings;
    btWheelInfo& info = v.vehicle->addWheel(detail::ToBt(s.position - b.com), detail::ToBt(s.rotation * Vector3(0, -1, 0)),
                                            detail::ToBt(s.rotation * Vector3(-1, 0, 0)), s.suspensionDistance,
                                            s.radius, v.tuning, false);
    info.m_rotation = w.rotation;
    w.slot = int(v.wheelOfSlot.size());
    v.wheelOfSlot.push_back(index);
  }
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
    info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = std::max(s.suspensionSpring.damper, 0.0f) / chassisMass;
    info.m_frictionSlip = std::max(0.0f, s.forwardFriction.extremumValue * s.forwardFriction.stiffness);
    info.m_rollInfluence = kRollInfluence;
    info.m_maxSuspensionForce = std::max(6000.0f, 20.0f * chassisMass * g);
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

  // Bullet's rolling friction takes out only part of the forward motion per step, so a braked
  // vehicle would creep down a slope. Braked wheels whose grip can absorb what is left act as
  // static friction and hold the chassis.
  float hold = 0.0f;
  btVector3 normal(0, 0, 0);
  for (size_t slot = 0; slot < v.wheelOfSlot.size(); ++slot) {
    const WheelRec& w = *wheels.At(v.wheelOfSlot[slot]);
    const btWheelInfo& info = v.vehicle->getWheelInfo(int(slot));
    if (!info.m_raycastInfo.m_isInContact) continue;
    normal += info.m_raycastInfo.m_contactNormalWS;
    if (info.m_engineForce != 0.0f || !(w.brakeTorque > 0.0f)) continue;
    hold += std::min(info.m_brake, info.m_wheelsSuspensionForce * dt * info.m_frictionSlip);
  }
  if (hold > 0.0f && !normal.isZero()) {
    normal.normalize();
    btVector3 forward = b.rb->getWorldTransform().getBasis().getColumn(2);
    forward -= normal * forward.dot(normal);
    if (forward.fuzzyZero()) return;
    forward.normalize();
    const btVector3 vel = b.rb->getLinearVelocity();
    const float along = vel.dot(forward);
    if (std::fabs(along) * chassisMass <= hold) b.rb->setLinearVelocity(vel - LockLinear(b, forward * along));
  }
}

void PhysicsWorld::Impl::PostStepVehicle(BodyRec& b, float dt) {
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
    const btVector3 vel = b.rb->getVelocityInLocalPoint(info.m_raycastInfo.m_contactPointWS - b.rb->getCenterOfMassPosition());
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
  (void)dt;
}

}  // namespace rj
