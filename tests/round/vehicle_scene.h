#pragma once
// Builders for the round's physics tests: a flat static ground and a
// four-wheeled soapbox body (box chassis, wheel colliders on child objects).

#include <array>

#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace round_test {

/// A static box whose top face is the plane y = topY, tagged "Ground". Kept
/// short: ray casts against a box a few thousand units long miss now and then.
inline rj::GameObject& MakeGround(rj::Scene& s, float topY = 0.0f, rj::Vector3 size = {100, 1, 300}) {
  rj::GameObject& ground = s.CreateObject("Ground");
  ground.SetTag("Ground");
  ground.transform().SetPosition({0, topY - size.y / 2, 0});
  ground.AddComponent<rj::BoxCollider>().SetSize(size);
  return ground;
}

/// The soapbox: a rigid body with a box chassis and four wheels (front left,
/// front right, rear left, rear right) hanging below its origin.
struct VehicleBody {
  rj::GameObject* root = nullptr;
  rj::Rigidbody* rb = nullptr;
  std::array<rj::WheelCollider*, 4> wheels{};

  static constexpr float kMass = 100.0f;
  static constexpr float kWheelRadius = 0.35f;

  void Build(rj::Scene& s, rj::Vector3 position, float yawDegrees = 0.0f, bool withWheels = true) {
    root = &s.CreateObject("Soapbox");
    root->SetTag("Player");
    root->transform().SetPosition(position);
    root->transform().SetRotation(rj::Quaternion::Euler(0, yawDegrees, 0));
    auto& chassis = root->AddComponent<rj::BoxCollider>();
    chassis.SetSize({1.4f, 0.4f, 2.6f});
    chassis.SetCenter({0, 0.0f, 0});
    const rj::Vector3 places[4] = {{-0.9f, 0, 1.0f}, {0.9f, 0, 1.0f}, {-0.9f, 0, -1.0f}, {0.9f, 0, -1.0f}};
    for (int i = 0; i < (withWheels ? 4 : 0); ++i) {
      rj::GameObject& w = s.CreateObject("Wheel", &root->transform());
      w.transform().SetLocalPosition(places[i]);
      wheels[static_cast<size_t>(i)] = &w.AddComponent<rj::WheelCollider>();
      wheels[static_cast<size_t>(i)]->SetRadius(kWheelRadius);
      wheels[static_cast<size_t>(i)]->SetSuspensionSpring({8000.0f, 900.0f, 0.5f});
    }
    rb = &root->AddComponent<rj::Rigidbody>();
    rb->SetMass(kMass);
  }
  rj::Handle<rj::WheelCollider> wheel(int i) const { return rj::MakeHandle(wheels[static_cast<size_t>(i)]); }
};

}  // namespace round_test
