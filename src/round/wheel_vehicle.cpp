#include "round/wheel_vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

// Motor torque that keeps a wheel "driven" without pushing it: the wheels
// brake only while no engine force acts, so an idle wheel carries this tiny
// torque instead of none and rolls freely.
constexpr float kIdleTorque = 0.0001f;

}  // namespace

float WheelVehicle::GetInput(const std::string& input) { return rj::Input::GetAxis(input); }

void WheelVehicle::Start() {
  if (!boostClip.empty())
    if (SoundSource* source = boostSource.Get()) source->clip = boostClip;
  boost = maxBoost;
  rj::Rigidbody* body = GetComponent<rj::Rigidbody>();
  rb = rj::MakeHandle(body);
  spawnPosition = transform().position();
  spawnRotation = transform().rotation();
  if (body != nullptr)
    if (const rj::GameObject* com = centerOfMass.Get()) body->SetCenterOfMass(com->transform().localPosition());
  wheels.clear();
  for (rj::WheelCollider* wheel : GetComponentsInChildren<rj::WheelCollider>()) {
    wheel->SetMotorTorque(kIdleTorque);
    wheels.push_back(rj::MakeHandle(wheel));
  }
}

void WheelVehicle::FixedUpdate() {
  rj::Rigidbody* body = rb.Get();
  if (body == nullptr) return;
  const rj::Vector3 velocity = body->velocity();

  // 1. Forward speed in the vehicle's own frame, units per second to km/h.
  speed = transform().InverseTransformDirection(velocity).z * 3.6f;

  // 2. The game drives the throttle through UseBoost() and UseBreakes(); the throttle and brake axes are not read.
  if (isPlayer) {
    throttle = boosting ? 1.0f : -useBreakes;
    steering = turnInputCurve.Evaluate(GetInput(turnInput)) * steerAngle;
    drift = GetInput(driftInput) > 0.0f && velocity.sqrMagnitude() > 100.0f;
    jumping = GetInput(jumpInput) != 0.0f;
  }

  // 3. Steering eases towards its target.
  for (const auto& h : turnWheel)
    if (rj::WheelCollider* wheel = h.Get()) wheel->SetSteerAngle(rj::Mathf::Lerp(wheel->steerAngle(), steering, steerSpeed));

  // 4-7. Brakes and drive.
  for (const auto& h : wheels)
    if (rj::WheelCollider* wheel = h.Get()) wheel->SetBrakeTorque(0.0f);
  if (handbrake) {
    for (const auto& h : wheels) {
      if (rj::WheelCollider* wheel = h.Get()) {
        wheel->SetMotorTorque(kIdleTorque);
        wheel->SetBrakeTorque(brakeForce);
      }
    }
  } else if (std::fabs(speed) >= 4.0f && rj::Mathf::Sign(speed) != rj::Mathf::Sign(throttle)) {
    // Moving against the throttle: brake instead of driving.
    for (const auto& h : wheels)
      if (rj::WheelCollider* wheel = h.Get()) wheel->SetBrakeTorque(std::fabs(throttle) * brakeForce);
  } else if (!driveWheel.empty()) {
    const float torque =
        throttle * motorTorque.Evaluate(speed) * diffGearing / static_cast<float>(driveWheel.size());
    for (const auto& h : driveWheel)
      if (rj::WheelCollider* wheel = h.Get()) wheel->SetMotorTorque(torque);
  }

  // 8. Jump; in the air a jump request skips the rest of the step.
  if (jumping && isPlayer) {
    if (!IsGrounded()) return;
    body->SetVelocity(body->velocity() + transform().up() * jumpVel);
  }

  // 9. Boost from the reserve.
  SoundSource* source = boostSource.Get();
  if (boosting && allowBoost && boost > 0.1f) {
    body->AddForce(transform().forward() * boostForce);
    boost = std::max(0.0f, boost - rj::Time::fixedDeltaTime());
    if (source != nullptr && !source->isPlaying()) source->Play();
  } else if (source != nullptr && source->isPlaying()) {
    source->Stop();
  }

  // 10. Drift.
  if (drift && allowDrift) {
    rj::Vector3 d = -transform().right();
    d.y = 0.0f;
    d = d.normalized();
    if (steering != 0.0f) d = d * (body->mass() * speed / 7.0f * throttle * steering / steerAngle);
    const rj::Vector3 t = transform().up() * 0.1f * steering / steerAngle;
    body->AddForce(d * driftIntensity);
    body->AddTorque(t * driftIntensity, rj::ForceMode::VelocityChange);
  }

  // 11. Downforce grows with forward speed.
  body->AddForce(-transform().up() * speed * downforce);
}

void WheelVehicle::Update() {
  for (const auto& h : gasParticles) {
    rj::ParticleSystem* ps = h.Get();
    if (ps == nullptr) continue;
    ps->Play();
    ps->SetRateOverTime(handbrake ? 0.0f
                                  : rj::Mathf::Lerp(ps->rateOverTime(),
                                                    rj::Mathf::Clamp(throttle * 150.0f, 30.0f, 100.0f), 0.1f));
  }
  if (isPlayer && allowBoost) boost = std::min(boost + rj::Time::deltaTime() * boostRegen, maxBoost);
}

void WheelVehicle::OnDisable() {
  for (const auto& h : wheels) {
    if (rj::WheelCollider* wheel = h.Get()) {
      wheel->SetMotorTorque(kIdleTorque);
      wheel->SetBrakeTorque(0.0f);
    }
  }
}

bool WheelVehicle::IsGrounded() {
  const int frame = rj::Time::frameCount();
  if (lastGroundCheck == frame) return isGrounded;
  lastGroundCheck = frame;
  isGrounded = true;
  for (const auto& h : wheels) {
    const rj::WheelCollider* wheel = h.Get();
    if (wheel == nullptr) continue;
    if (!wheel->gameObject().activeInHierarchy() || !wheel->isGrounded()) {
      isGrounded = false;
      break;
    }
  }
  return isGrounded;
}

void WheelVehicle::ResetPos() {
  transform().SetPosition(spawnPosition);
  transform().SetRotation(spawnRotation);
}
