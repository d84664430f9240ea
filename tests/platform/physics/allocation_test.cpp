// Once a scene is running, a physics step allocates nothing: neither our code (operator new)
// nor Bullet (its allocator hook). Its own executable, because it counts with a replaced operator new.

#include <gtest/gtest.h>

#include "counting_new.h"
#include "platform/physics/bullet_allocations.h"
#include "platform/physics/physics_system.h"
#include "scene_fixture.h"

namespace rj {
namespace {

using testing::PhysicsScene;
using Allocation = PhysicsScene;

struct StayCounter : Component {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

TEST_F(Allocation, RunningStepsAllocateNothing) {
  CountBulletAllocations();
  Time::SetFixedDeltaTime(0.0133f);
  Physics::SetGravity({0, -60, 0});
  for (int i = 0; i < 10; ++i) {
    GameObject& piece = Make("Ground", {0, -0.5f, 20.0f * float(i)});
    piece.AddComponent<BoxCollider>().SetSize({30, 1, 20});
  }
  GameObject& zone = Make("Zone", {0, 2, 30});
  zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  zone.GetComponent<BoxCollider>()->SetSize({20, 4, 80});
  for (int i = 0; i < 5; ++i) Ball("Prop", {4.0f, 0.5f, 10.0f * float(i)});
  GameObject& car = Make("Car", {0, 1, 0});
  car.AddComponent<BoxCollider>().SetSize({2, 0.5f, 4});
  for (Vector3 m : {Vector3(-1, -0.25f, 1.5f), Vector3(1, -0.25f, 1.5f), Vector3(-1, -0.25f, -1.5f), Vector3(1, -0.25f, -1.5f)}) {
    GameObject& w = Make("Wheel", {}, &car.transform());
    w.transform().SetLocalPosition(m);
    auto& wheel = w.AddComponent<WheelCollider>();
    wheel.SetRadius(0.4f);
    wheel.SetMotorTorque(150);
  }
  car.AddComponent<Rigidbody>().SetMass(800);
  auto& counter = car.AddComponent<StayCounter>();
  // Warm up until the props have settled; the car drives inside the trigger all along.
  Steps(300);
  ASSERT_GT(counter.stays, 0);
  const int staysBefore = counter.stays;
  const long before = test::Allocations() + BulletAllocations();
  for (int i = 0; i < 100; ++i) PhysicsSystem::Instance().FixedStep(0.0133f);
  EXPECT_EQ(test::Allocations() + BulletAllocations() - before, 0);
  EXPECT_EQ(counter.stays - staysBefore, 100);
}

}  // namespace
}  // namespace rj
