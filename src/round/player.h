#pragma once
// Player: the component on the vehicle (soapbox and character) that turns the
// round into motion. In every physics step it applies the configured gravity,
// pushes the vehicle down the ramp once the countdown allows, and past the
// ramp's end runs the flight: jetpack thrust while the pointer (or key B) is
// held, glider and particles, braking on the ground, the ragdoll throw of the
// character on landing, and the rest test that ends the round.
//
// The level runs along world +z; only z coordinates decide where the ramp ends.

#include "economy/jetpack_upgrade.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/render/animator.h"

namespace rj {
class Rigidbody;
}  // namespace rj
class Car;
class WheelVehicle;

class Player : public rj::Component {
 public:
  /// The vehicle body: glider and particle control (set with the scene).
  rj::Handle<Car> car;
  /// The vehicle's rigid body (own, taken at start).
  rj::Handle<rj::Rigidbody> rb;
  /// Ramp push strength, copied from the ramp upgrade at round start.
  float rampSpeed = 0.0f;
  /// Jetpack thrust strength, copied from the jetpack upgrade at round start.
  float jetpackPower = 0.0f;
  /// Fuel left, seconds of thrust.
  float jetpackDuration = 0.0f;
  /// The jetpack burned in the last step in which it was asked for.
  bool boostActive = false;
  /// The vehicle has landed past the ramp (set once).
  bool isGrouded = false;
  /// World position when the scene started.
  rj::Vector3 startPosition;
  /// The wheeled-vehicle controller on the same body (own, taken at start).
  rj::Handle<WheelVehicle> vehicle;
  /// Marks the ramp's end; only its world z is used (set with the scene).
  rj::Handle<rj::GameObject> rampDelimitationEnd;
  /// Extra gravity factor inside a double-gravity area.
  float gravityAmplifier = 4.0f;
  /// Whether the jetpack also pushes up, and the share of thrust that does.
  JetpackUpgrade::UpForceState upForceEnabled = JetpackUpgrade::UpForceState::DEV;
  float upForcePercent = 0.5f;
  /// Ground braking, speed units per second.
  float groundBreakForce = 10.0f;
  /// Throws the character on landing even when the Ragdoll setting is off (set with the scene).
  bool isRagdoll = false;
  /// The glider has been opened (once per round).
  bool isGliderOpen = false;
  /// The character riding the vehicle and its animator (taken at start).
  rj::Handle<rj::GameObject> currentCharacter;
  rj::Handle<rj::Animator> characterAnimator;
  /// An object carried down the ramp and dropped at its end (optional, set with the scene).
  rj::Handle<rj::GameObject> dropWhenRampEnd;
  /// Enables the pitch correction in flight.
  bool lockRotation = true;
  /// The one-time start kick has been decided.
  bool initialBoostDone = false;

  /// Set while the vehicle is inside a double-gravity area.
  bool IncreaseGravity() const { return increaseGravity_; }
  void SetIncreaseGravity(bool v) { increaseGravity_ = v; }
  /// Set while the vehicle is inside the end-of-ramp push area.
  bool IsEndRamp() const { return isEndRamp_; }
  void SetIsEndRamp(bool v) { isEndRamp_ = v; }

  /// Copies the current upgrade values (round start).
  void UpdateValues();
  /// Rigid body drag = value (the settings store's drag event).
  void OnDragValueChanged(float value);
  bool IsBoostActive() const { return boostActive; }
  /// Fuel left, seconds of thrust.
  double CurrentJetpackDuration() const { return jetpackDuration; }

  // Steps of the physics step, public for the scene's wiring and for tests.
  /// Burns one step of fuel: glider, thrust, particles, vibration, refill and
  /// the end-of-ramp grade; reports out of fuel when the tank is empty.
  void ActivateBoost();
  void DeactivateBoost();
  /// Opens the glider at the first burn past the ramp's end, before landing.
  void OpenGlider();
  void GoToSkateAnimation();
  /// Drops the carried object once.
  void DropWhenRampEnd();
  /// A surface within 5 units below whose normal is not straight up.
  bool OnSlope() const;
  /// Landing test for a touched collider's or entered trigger's object.
  void CheckGroundCollision(rj::GameObject& other);

  /// The pointer (a touch, or mouse button 0) or key B is down.
  static bool IsHeld();
  /// The pointer or key B went up in this frame.
  static bool IsReleased();

  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnCollisionEnter(rj::Collision& collision) override;
  void OnTriggerEnter(rj::Collider& other) override;

 private:
  float RampEndZ() const;
  void ThrowCharacter();

  bool increaseGravity_ = false;
  bool isEndRamp_ = false;
  float restTime_ = 0.0f;  ///< running steps in a row spent at rest, s
  rj::ScopedConnection dragSubscription_;
};
