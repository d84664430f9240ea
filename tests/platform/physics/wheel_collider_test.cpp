// WheelColliders on a body in a running engine, and a whole scene run twice for determinism.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene_fixture.h"

namespace rj {
namespace {

using testing::PhysicsScene;

using Wheels = PhysicsScene;

// The kart of the world tests (800 kg, wheels of radius 0.4 at (±1, −0.25, ±1.5)), built the
// way a scene does: box and wheels first, the Rigidbody last.
GameObject& MakeCar(Vector3 position, std::vector<WheelCollider*>& wheels) {
  GameObject& car = GameObject::Create("Car");
  car.transform().SetPosition(position);
  car.AddComponent<BoxCollider>().SetSize({2, 0.5f, 4});
  const Vector3 mounts[4] = {{-1, -0.25f, 1.5f}, {1, -0.25f, 1.5f}, {-1, -0.25f, -1.5f}, {1, -0.25f, -1.5f}};
  for (const Vector3& m : mounts) {
    GameObject& w = GameObject::Create("Wheel", &car.transform());
    w.transform().SetLocalPosition(m);
    auto& wheel = w.AddComponent<WheelCollider>();
    wheel.SetRadius(0.4f);
    wheels.push_back(&wheel);
  }
  car.AddComponent<Rigidbody>().SetMass(800);
  return car;
}

TEST_F(Wheels, CarStandsDrivesAndBrakesThroughItsWheelColliders) {
  Physics::SetGravity({0, -9.81f, 0});
  GameObject& ground = Ground();
  std::vector<WheelCollider*> wheels;
  GameObject& car = MakeCar({0, 1, 0}, wheels);
  auto* rb = car.GetComponent<Rigidbody>();
  Steps(50);
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(w->attachedRigidbody(), rb);
  }
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_EQ(hit.collider, ground.GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.force, 800 * 9.81f / 4, 100.0f);
  EXPECT_NEAR(car.transform().position().y, 0.8f, 0.02f);
  Vector3 p;
  Quaternion q;
  wheels[0]->GetWorldPose(p, q);
  EXPECT_NEAR(p.y, 0.4f, 0.02f);
  // 4 × 400 N·m / 0.4 m on 800 kg: 5 m/s² for 2 s.
  for (WheelCollider* w : wheels) w->SetMotorTorque(400);
  Steps(100);
  EXPECT_NEAR(rb->velocity().z, 10.0f, 0.6f);
  EXPECT_GT(wheels[0]->rpm(), 200.0f);
  // 1500 N·m of brake per wheel stops 10 m/s well within 2 s (μ·g ≈ 9.8 m/s² is the limit).
  for (WheelCollider* w : wheels) {
    w->SetMotorTorque(0.0001f);
    w->SetBrakeTorque(1500);
  }
  Steps(100);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 0.01f);
  // Lifted off the ground, no wheel is grounded at the next step.
  car.transform().SetPosition({0, 20, 0});
  Steps(1);
  for (WheelCollider* w : wheels) EXPECT_FALSE(w->isGrounded());
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
}

TEST_F(Wheels, DisabledWheelStopsTouchingAndWheelWithoutBodyDoesNothing) {
  Ground();
  std::vector<WheelCollider*> wheels;
  MakeCar({0, 1, 0}, wheels);
  Steps(30);
  wheels[0]->SetEnabled(false);
  Steps(1);
  EXPECT_FALSE(wheels[0]->isGrounded());
  EXPECT_TRUE(wheels[1]->isGrounded());
  wheels[0]->SetEnabled(true);
  Steps(1);
  EXPECT_TRUE(wheels[0]->isGrounded());
  LogCapture log;
  GameObject& loose = GameObject::Create("Loose");
  auto& wheel = loose.AddComponent<WheelCollider>();
  Steps(2);
  EXPECT_EQ(log.CountContaining("has no Rigidbody"), 1);
  EXPECT_FALSE(wheel.isGrounded());
  EXPECT_EQ(wheel.attachedRigidbody(), nullptr);
}

// A level in small: a ramp, ground pieces, props, trigger areas and the car driving down the
// ramp under gravity 60. Returns every body's final position and rotation.
std::vector<float> RunLevel() {
  Engine::Instance().Reset();
  Time::SetFixedDeltaTime(0.0133f);
  Physics::SetGravity({0, -60, 0});
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().SetPosition({0, -0.5f, 60});
  ground.AddComponent<BoxCollider>().SetSize({40, 1, 200});
  GameObject& ramp = GameObject::Create("Ramp");
  ramp.transform().SetPosition({0, 0, 20});
  ramp.transform().SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
  ramp.AddComponent<MeshCollider>().SetSharedMesh(std::make_shared<MeshData>(MakeRampWedge(8, 20, 8)));
  for (int i = 0; i < 3; ++i) {
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 2, 30.0f + 10.0f * float(i)});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({10, 4, 4});
    box.SetIsTrigger(true);
  }
  for (int i = 0; i < 10; ++i) {
    GameObject& prop = GameObject::Create("Prop");
    prop.transform().SetPosition({float(i % 3) - 1.0f, 1.0f + float(i), 35.0f + 2.0f * float(i)});
    if (i % 2) prop.AddComponent<SphereCollider>().SetRadius(0.4f);
    else prop.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
    prop.AddComponent<Rigidbody>().SetMass(5);
  }
  std::vector<WheelCollider*> wheels;
  GameObject& car = MakeCar({0, 9.5f, 3}, wheels);
  car.GetComponent<Rigidbody>()->SetDrag(0.15f);
  for (WheelCollider* w : wheels) w->SetMotorTorque(300);
  const int steps = int(10.0f / 0.0133f);
  for (int i = 0; i < steps; ++i) Engine::Instance().Step(Time::fixedDeltaTime());
  std::vector<float> state;
  for (Rigidbody* r : FindObjectsOfType<Rigidbody>()) {
    const Vector3 p = r->position();
    const Quaternion q = r->rotation();
    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return state;
}

TEST_F(Wheels, SameSceneTwiceGivesBitIdenticalResults) {
  const std::vector<float> first = RunLevel();
  const std::vector<float> second = RunLevel();
  ASSERT_EQ(first.size(), 11u * 7u);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The car made it down the ramp and along the ground.
  const float carZ = first[first.size() - 7 + 2];
  EXPECT_GT(carZ, 25.0f);
}

TEST_F(Wheels, WheelMovedOnADrivingBodyTakesItsNewMount) {
  // The body moves every step; a wheel lowered on it by 0.5 m lifts the car by as much.
  Physics::SetGravity({0, -9.81f, 0});
  Ground();
  std::vector<WheelCollider*> wheels;
  GameObject& car = MakeCar({0, 1, 0}, wheels);
  Steps(50);
  for (WheelCollider* w : wheels) w->SetMotorTorque(100);
  Steps(20);
  ASSERT_GT(car.GetComponent<Rigidbody>()->velocity().z, 0.4f);
  EXPECT_NEAR(car.transform().position().y, 0.8f, 0.02f);
  for (WheelCollider* w : wheels) {
    const Vector3 mount = w->transform().localPosition();
    w->transform().SetLocalPosition({mount.x, mount.y - 0.5f, mount.z});
  }
  Steps(100);
  EXPECT_NEAR(car.transform().position().y, 1.3f, 0.03f);
}

}  // namespace
}  // namespace rj
