#pragma once
// WheelVehicle: the arcade car controller on the vehicle's rigid body. It turns
// a throttle into motor torque on the drive wheels, brakes, steers, adds a
// forward boost force from a boost reserve, optional drift forces and a
// downforce that grows with speed, and measures the forward speed in km/h.
// The wheels are the physics engine's wheel colliders on child objects.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/render/particle_system.h"
#include "round/keyframe_curve.h"
#include "round/sound_source.h"

namespace rj {
class Rigidbody;
class WheelCollider;
}  // namespace rj

class WheelVehicle : public rj::Component {
 public:
  /// Reads the steering, drift and jump axes and regenerates boost.
  bool isPlayer = true;
  /// Names of the input axes.
  std::string throttleInput = "Throttle";
  std::string brakeInput = "Brake";
  std::string turnInput = "Horizontal";
  std::string jumpInput = "Jump";
  std::string driftInput = "Drift";
  /// Maps the steering axis to a steering fraction.
  KeyframeCurve turnInputCurve = KeyframeCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f);
  /// Wheels that receive motor torque, and wheels that steer (set with the scene).
  std::vector<rj::Handle<rj::WheelCollider>> driveWheel;
  std::vector<rj::Handle<rj::WheelCollider>> turnWheel;
  /// Brake request: 1 after UseBreakes().
  float useBreakes = 0.0f;
  /// Cached ground test and the frame it was computed in.
  bool isGrounded = false;
  int lastGroundCheck = -1;
  /// Motor torque (N·m) by forward speed (km/h).
  KeyframeCurve motorTorque{{0.0f, 200.0f}, {50.0f, 300.0f}, {200.0f, 0.0f}};
  /// Torque multiplier of the differential.
  float diffGearing = 4.0f;
  /// Brake torque per wheel at full braking, N·m.
  float brakeForce = 1500.0f;
  /// Full steering angle, degrees.
  float steerAngle = 30.0f;
  /// Blend factor per physics step towards the steering target.
  float steerSpeed = 0.2f;
  /// Upward speed added by a jump, world units per second.
  float jumpVel = 1.3f;
  /// Scale of the drift force and torque.
  float driftIntensity = 1.0f;
  /// Where the vehicle stood when it started.
  rj::Vector3 spawnPosition;
  rj::Quaternion spawnRotation;
  /// Its local position becomes the rigid body's centre of mass (optional).
  rj::Handle<rj::GameObject> centerOfMass;
  /// Downforce per km/h of forward speed.
  float downforce = 1.0f;
  /// Current steering target, degrees.
  float steering = 0.0f;
  /// Current throttle, -1 to 1.
  float throttle = 0.0f;
  bool handbrake = false;
  /// Drift forces may act.
  bool allowDrift = true;
  /// Drifting this step.
  bool drift = false;
  /// Forward speed, km/h (negative when rolling backwards).
  float speed = 0.0f;
  /// Exhaust particles.
  std::vector<rj::Handle<rj::ParticleSystem>> gasParticles;
  /// The boost may act and regenerate.
  bool allowBoost = true;
  /// Size of the boost reserve and what is left, seconds of boost.
  float maxBoost = 10.0f;
  float boost = 10.0f;
  /// Reserve regained per second of frame time.
  float boostRegen = 0.2f;
  /// Forward force while boosting, N.
  float boostForce = 5000.0f;
  /// Boost requested (UseBoost() sets it, UseBreakes() clears it).
  bool boosting = false;
  /// Jump axis pressed this step.
  bool jumping = false;
  /// Boost sound: clip name and source (optional).
  std::string boostClip;
  rj::Handle<SoundSource> boostSource;
  /// The vehicle's rigid body and every wheel collider under it (taken at start).
  rj::Handle<rj::Rigidbody> rb;
  std::vector<rj::Handle<rj::WheelCollider>> wheels;

  bool IsPlayer() const { return isPlayer; }
  void SetIsPlayer(bool v) { isPlayer = v; }
  float DiffGearing() const { return diffGearing; }
  void SetDiffGearing(float v) { diffGearing = v; }
  float BrakeForce() const { return brakeForce; }
  void SetBrakeForce(float v) { brakeForce = v; }
  float SteerAngle() const { return steerAngle; }
  void SetSteerAngle(float v) { steerAngle = v; }
  float SteerSpeed() const { return steerSpeed; }
  void SetSteerSpeed(float v) { steerSpeed = v; }
  float JumpVel() const { return jumpVel; }
  void SetJumpVel(float v) { jumpVel = v; }
  float DriftIntensity() const { return driftIntensity; }
  void SetDriftIntensity(float v) { driftIntensity = v; }
  float Downforce() const { return downforce; }
  void SetDownforce(float v) { downforce = v; }
  float Steering() const { return steering; }
  void SetSteering(float v) { steering = v; }
  float Throttle() const { return throttle; }
  void SetThrottle(float v) { throttle = v; }
  bool Handbrake() const { return handbrake; }
  void SetHandbrake(bool v) { handbrake = v; }
  bool Drift() const { return drift; }
  void SetDrift(bool v) { drift = v; }
  /// Forward speed in km/h, signed; below 0.001 the vehicle counts as stopped.
  float Speed() const { return speed; }
  void SetSpeed(float v) { speed = v; }
  float MaxBoost() const { return maxBoost; }
  void SetMaxBoost(float v) { maxBoost = v; }
  float Boost() const { return boost; }
  void SetBoost(float v) { boost = v; }
  float BoostRegen() const { return boostRegen; }
  void SetBoostRegen(float v) { boostRegen = v; }
  float BoostForce() const { return boostForce; }
  void SetBoostForce(float v) { boostForce = v; }
  const std::vector<rj::Handle<rj::WheelCollider>>& DriveWheel() const { return driveWheel; }
  const std::vector<rj::Handle<rj::WheelCollider>>& TurnWheel() const { return turnWheel; }
  /// Every wheel's object is active and its wheel touches the ground; computed
  /// at most once per rendered frame.
  bool IsGrounded();

  /// From now on full throttle and the boost force while the reserve lasts.
  void UseBoost() { boosting = true; }
  /// Throttle -1 and boost off.
  void UseBreakes() {
    useBreakes = 1.0f;
    boosting = false;
  }
  void toogleHandbrake(bool h) { handbrake = h; }
  /// Puts the vehicle back at spawnPosition and spawnRotation.
  void ResetPos();
  /// Value of the named input axis (0 for an axis never defined).
  static float GetInput(const std::string& input);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  /// While off the controller puts no torque on the wheels.
  void OnDisable() override;
};
