#pragma once
// WheelCollider: a wheel on a child object of a Rigidbody. A ray from the wheel's centre down
// its local −Y finds the ground; the suspension hangs up to `suspensionDistance` below the
// wheel's position and pushes the body; tyre friction, motor torque and brake torque act at
// the contact. All wheels of one body are simulated together as one raycast vehicle.
// Tyre grip: each friction curve's peak (extremumValue × stiffness) is the friction
// coefficient in its direction, combined on a friction ellipse. Limits of the model: wheels
// have no spin inertia (motor torque T pushes with T / radius at once), the slip shape of the
// curves beyond their peak is not modelled, and sizes do not follow the transform's scale.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_types.h"

namespace rj {

class Collider;
class PhysicsSystem;
class Rigidbody;

/// What a wheel stands on (GetGroundHit).
struct WheelHit {
  Vector3 point;             ///< world contact point
  Vector3 normal;            ///< ground normal
  Vector3 forwardDir;        ///< rolling direction on the ground
  Vector3 sidewaysDir;       ///< sideways direction on the ground (towards the wheel's +X)
  float force = 0.0f;        ///< N, suspension force
  /// Lost grip along the rolling direction: 0 holds, 1 slides (signed by the drive direction).
  float forwardSlip = 0.0f;
  /// Sideways speed of the contact, m/s.
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
 public:
  /// m, default 0.5.
  float radius() const { return settings_.radius; }
  void SetRadius(float r);
  /// m of suspension travel, default 0.3.
  float suspensionDistance() const { return settings_.suspensionDistance; }
  void SetSuspensionDistance(float d);
  JointSpring suspensionSpring() const { return settings_.suspensionSpring; }
  void SetSuspensionSpring(JointSpring s);
  /// Grip along the rolling direction (see above).
  WheelFrictionCurve forwardFriction() const { return settings_.forwardFriction; }
  void SetForwardFriction(WheelFrictionCurve c);
  /// Grip across the rolling direction.
  WheelFrictionCurve sidewaysFriction() const { return settings_.sidewaysFriction; }
  void SetSidewaysFriction(WheelFrictionCurve c);
  /// kg, default 20. Kept with the wheel; without spin inertia it does not change the motion.
  float mass() const { return settings_.mass; }
  void SetMass(float kg);
  /// N·m of rolling resistance when neither motor nor brake acts, default 0.25.
  float wheelDampingRate() const { return settings_.wheelDampingRate; }
  void SetWheelDampingRate(float rate);
  /// Centre of the wheel in the object's local frame, default 0.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);

  /// Motor torque on the axle, N·m, signed.
  float motorTorque() const { return motorTorque_; }
  void SetMotorTorque(float t);
  /// Brake torque, N·m, ≥ 0.
  float brakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float t);
  /// Steering angle in degrees about the wheel's up axis; positive turns towards +X.
  float steerAngle() const { return steerAngle_; }
  void SetSteerAngle(float deg);

  /// The wheel touched the ground in the last step.
  bool isGrounded() const;
  /// Fills `hit` and returns true while grounded.
  bool GetGroundHit(WheelHit& hit) const;
  /// Revolutions per minute, from the ground speed under the wheel.
  float rpm() const;
  /// Share of the body's mass the spring carries, kg.
  float sprungMass() const;
  /// Visual pose of the wheel: centre on the suspension, turned by steering and spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  /// The body the wheel belongs to, or null.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  void SettingsChanged();
  void InputsChanged();

  WheelSettings settings_;
  Vector3 center_;
  float motorTorque_ = 0.0f;
  float brakeTorque_ = 0.0f;
  float steerAngle_ = 0.0f;
  WheelId wheel_;
  std::uint64_t version_ = ~0ull;
  int index_ = -1;  // place in the system's list
  bool warned_ = false;
};

}  // namespace rj
