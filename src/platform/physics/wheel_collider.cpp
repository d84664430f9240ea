/*
 * Script-facing side of a raycast wheel. Shape, spring and friction setters store into settings_
 * and send the whole block to the world once wheel_ is set, while torque and steering go through
 * PhysicsSystem. Queries read the wheel's state from the world and fall back to false, zero, null
 * or the plain transform pose when there is no wheel.
 */
#include "platform/physics/wheel_collider.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/physics_system.h"

namespace rj {

namespace {
PhysicsWorld& World() { return PhysicsSystem::Instance().world(); }
}  // namespace

void WheelCollider::SettingsChanged() {
  if (wheel_) World().SetWheelSettings(wheel_, settings_);
}

// Passes the component, not the changed value, so setters must store their field before calling
// this.
void WheelCollider::InputsChanged() { PhysicsSystem::Instance().PushWheelInputs(*this); }

void WheelCollider::SetRadius(float r) {
  settings_.radius = std::max(r, 0.0f);
  SettingsChanged();
}
void WheelCollider::SetSuspensionDistance(float d) {
  settings_.suspensionDistance = std::max(d, 0.0f);
  SettingsChanged();
}
void WheelCollider::SetSuspensionSpring(JointSpring s) {
  settings_.suspensionSpring = s;
  SettingsChanged();
}
void WheelCollider::SetForwardFriction(WheelFrictionCurve c) {
  settings_.forwardFriction = c;
  SettingsChanged();
}
void WheelCollider::SetSidewaysFriction(WheelFrictionCurve c) {
  settings_.sidewaysFriction = c;
  SettingsChanged();
}
void WheelCollider::SetMass(float kg) {
  // Zero and negative masses become 1e-4 kg, keeping the stored value positive.
  settings_.mass = std::max(kg, 1e-4f);
  SettingsChanged();
}
void WheelCollider::SetWheelDampingRate(float rate) {
  settings_.wheelDampingRate = std::max(rate, 0.0f);
  SettingsChanged();
}
void WheelCollider::SetCenter(Vector3 c) {
  center_ = c;
  // The centre is not part of settings_, so SettingsChanged would not carry it to the world.
  if (wheel_) PhysicsSystem::Instance().SyncWheel(*this, true);
}

void WheelCollider::SetMotorTorque(float t) {
  motorTorque_ = t;
  InputsChanged();
}
void WheelCollider::SetBrakeTorque(float t) {
  // Negative values become 0; reversing is done with a negative motor torque instead.
  brakeTorque_ = std::max(t, 0.0f);
  InputsChanged();
}
void WheelCollider::SetSteerAngle(float deg) {
  steerAngle_ = deg;
  InputsChanged();
}

bool WheelCollider::isGrounded() const { return wheel_ && World().WheelGroundContact(wheel_).grounded; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!wheel_) return false;
  const WheelContact& c = World().WheelGroundContact(wheel_);
  // On a false return hit is left untouched and may hold an earlier contact.
  if (!c.grounded) return false;
  hit.point = c.point;
  hit.normal = c.normal;
  hit.forwardDir = c.forwardDir;
  hit.sidewaysDir = c.sidewaysDir;
  hit.force = c.force;
  hit.forwardSlip = c.forwardSlip;
  hit.sidewaysSlip = c.sidewaysSlip;
  // The world knows colliders by id only; this looks up the component for the caller.
  hit.collider = PhysicsSystem::Instance().ColliderFor(c.collider);
  return true;
}

float WheelCollider::rpm() const { return wheel_ ? World().WheelRpm(wheel_) : 0.0f; }

float WheelCollider::sprungMass() const { return wheel_ ? World().WheelSprungMass(wheel_) : 0.0f; }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  if (wheel_) {
    World().WheelWorldPose(wheel_, position, rotation);
    return;
  }
  // Without a wheel the pose ignores suspension, steering and spin.
  position = transform().TransformPoint(center_);
  rotation = transform().rotation();
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  // Asks the world, not the object hierarchy, so the result is null until the wheel exists, even
  // under a parent with a Rigidbody.
  return wheel_ ? PhysicsSystem::Instance().RigidbodyFor(World().WheelBody(wheel_)) : nullptr;
}

void WheelCollider::OnEnable() { PhysicsSystem::Instance().Enable(*this); }
void WheelCollider::OnDisable() { PhysicsSystem::Instance().Disable(*this); }
void WheelCollider::OnDestroy() { PhysicsSystem::Instance().Remove(*this); }

}  // namespace rj
