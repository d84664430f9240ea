/*
 * Script-facing side of a simulated body. Setters keep a cleaned-up copy in settings_ and forward
 * it to PhysicsWorld while body_ is set, so values given before the body exists are not lost.
 * Settings are read back from that copy; velocity, pose and centre of mass come from the world
 * when there is a body, otherwise from fallback fields or the transform. The enable, disable and
 * destroy callbacks hand the component to PhysicsSystem.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/physics_system.h"

namespace rj {

namespace {
PhysicsWorld& World() { return PhysicsSystem::Instance().world(); }
}  // namespace

float Rigidbody::mass() const { return settings_.mass; }
void Rigidbody::SetMass(float kg) {
  // NaN and infinity leave the old mass in place. Other values are floored, so −3 is stored as
  // 1e-7; Bullet treats a mass of exactly 0 as immovable.
  if (!std::isfinite(kg)) return;
  settings_.mass = std::max(kg, 1e-7f);
  if (body_) World().SetMass(body_, settings_.mass);
}

float Rigidbody::drag() const { return settings_.drag; }
void Rigidbody::SetDrag(float drag) {
  // Unlike mass, a non-finite drag resets to 0. The test must come first because std::max(NaN, 0)
  // returns NaN. A drag of 2 with a 0.02 s step scales the velocity by 0.96.
  settings_.drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
  if (body_) World().SetDrag(body_, settings_.drag);
}

float Rigidbody::angularDrag() const { return settings_.angularDrag; }
void Rigidbody::SetAngularDrag(float drag) {
  settings_.angularDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
  if (body_) World().SetAngularDrag(body_, settings_.angularDrag);
}

float Rigidbody::maxAngularVelocity() const { return settings_.maxAngularVelocity; }
void Rigidbody::SetMaxAngularVelocity(float radPerSecond) {
  settings_.maxAngularVelocity = std::max(radPerSecond, 0.0f);
  if (body_) World().SetMaxAngularVelocity(body_, settings_.maxAngularVelocity);
}

float Rigidbody::maxLinearVelocity() const { return settings_.maxLinearVelocity; }
void Rigidbody::SetMaxLinearVelocity(float metresPerSecond) {
  // NaN becomes a cap of 0, while infinity passes through and means no cap, since no speed
  // compares greater.
  settings_.maxLinearVelocity = std::isnan(metresPerSecond) ? 0.0f : std::max(metresPerSecond, 0.0f);
  if (body_) World().SetMaxLinearVelocity(body_, settings_.maxLinearVelocity);
}

Vector3 Rigidbody::velocity() const { return body_ ? World().Velocity(body_) : velocity_; }
void Rigidbody::SetVelocity(Vector3 v) {
  if (body_) World().SetVelocity(body_, v);
  else velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const { return body_ ? World().AngularVelocity(body_) : angularVelocity_; }
void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (body_) World().SetAngularVelocity(body_, w);
  else angularVelocity_ = w;
}

Vector3 Rigidbody::centerOfMass() const { return body_ ? World().CenterOfMass(body_) : com_; }
void Rigidbody::SetCenterOfMass(Vector3 local) {
  // The flag tells an explicit centre of (0, 0, 0) from one never set.
  comSet_ = true;
  com_ = local;
  if (body_) World().SetCenterOfMass(body_, local);
}
void Rigidbody::ResetCenterOfMass() {
  comSet_ = false;
  com_ = {};
  if (body_) World().ResetCenterOfMass(body_);
}
Vector3 Rigidbody::worldCenterOfMass() const {
  // Without a body an unset com_ is zero, which gives the object's origin whatever its colliders
  // are.
  return body_ ? World().WorldCenterOfMass(body_) : transform().TransformPoint(com_);
}
Vector3 Rigidbody::inertiaTensor() const { return body_ ? World().InertiaTensor(body_) : Vector3{}; }

void Rigidbody::SetIsKinematic(bool kinematic) {
  settings_.isKinematic = kinematic;
  if (body_) World().SetKinematic(body_, kinematic);
}

void Rigidbody::SetUseGravity(bool use) {
  settings_.useGravity = use;
  if (body_) World().SetUseGravity(body_, use);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Drops bits outside the six freeze axes.
  settings_.constraints = c & RigidbodyConstraints::FreezeAll;
  if (body_) World().SetConstraints(body_, settings_.constraints);
}

Vector3 Rigidbody::position() const { return body_ ? World().BodyPosition(body_) : transform().position(); }
void Rigidbody::SetPosition(Vector3 p) {
  transform().SetPosition(p);
  if (!body_) return;
  // The world takes a whole pose, so the rotation is read back from the body and stays as it was.
  // This is a teleport: a kinematic body gets no push velocity from it.
  World().SetBodyPose(body_, p, World().BodyRotation(body_));
  // Taken after the transform write, so version_ marks a pose the body already has.
  version_ = transform().version();
}

Quaternion Rigidbody::rotation() const { return body_ ? World().BodyRotation(body_) : transform().rotation(); }
void Rigidbody::SetRotation(Quaternion q) {
  transform().SetRotation(q);
  if (!body_) return;
  World().SetBodyPose(body_, World().BodyPosition(body_), q);
  version_ = transform().version();
}

void Rigidbody::MovePosition(Vector3 p) {
  // Only a request, carried out in the next step. A kinematic body asked to go 1 m with a 0.02 s
  // step moves at 50 m/s and pushes what it meets.
  if (body_) World().MovePosition(body_, p);
  else transform().SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (body_) World().MoveRotation(body_, q);
  else transform().SetRotation(q);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Without a body the force is dropped, not kept for later.
  if (body_) World().AddForce(body_, force, mode);
}

// Turned into world axes with the rotation at the time of the call; turning the body before the
// step does not turn the force.
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (body_) World().AddTorque(body_, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (body_) World().AddForceAtPosition(body_, force, position, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  if (!body_) return {};
  PhysicsWorld& w = World();
  // Linear velocity plus spin times lever arm, measured from the centre of mass rather than the
  // object's origin. At rest but spinning at (0, 2, 0), a point 1 m along +X moves at (0, 0, −2).
  return w.Velocity(body_) + Vector3::Cross(w.AngularVelocity(body_), worldPoint - w.WorldCenterOfMass(body_));
}

bool Rigidbody::IsSleeping() const { return body_ && World().IsSleeping(body_); }
void Rigidbody::Sleep() {
  if (body_) World().Sleep(body_);
}
void Rigidbody::WakeUp() {
  if (body_) World().WakeUp(body_);
}

void Rigidbody::OnEnable() { PhysicsSystem::Instance().Enable(*this); }
void Rigidbody::OnDisable() { PhysicsSystem::Instance().Disable(*this); }
void Rigidbody::OnDestroy() { PhysicsSystem::Instance().Remove(*this); }

}  // namespace rj
