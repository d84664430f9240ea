// Once a scene is running, a physics step allocates nothing: neither our code (operator new)
// nor Bullet (its allocator hook). Its own executable, because it counts with a replaced operator new.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "counting_new.h"
#include "platform/physics/bullet_allocations.h"
#include "platform/physics/physics_system.h"
#include "scene_fixture.h"
#include "world_fixture.h"

namespace rj {
namespace {

using testing::PhysicsScene;
using Allocation = PhysicsScene;

struct StayCounter : Component {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

TEST_F(Allocation, RunningStepsAllocateNothing) {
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

TEST_F(Allocation, TriggersMovedOnceAFrameAllocateNothing) {
  // Kinematic triggers moved a little in every frame of two or three fixed steps, over a row of
  // ground pieces, as drifting scenery is.
  for (int i = 0; i < 20; ++i) {
    GameObject& piece = Make("Ground", {0, -0.5f, 20.0f * float(i)});
    piece.AddComponent<BoxCollider>().SetSize({30, 1, 20});
  }
  std::vector<GameObject*> clouds;
  for (int i = 0; i < 6; ++i) {
    GameObject& cloud = Make("Cloud", {-60.0f + 25.0f * float(i), 1.0f, 30.0f * float(i)});
    cloud.AddComponent<SphereCollider>().SetIsTrigger(true);
    cloud.AddComponent<Rigidbody>().SetIsKinematic(true);
    clouds.push_back(&cloud);
  }
  auto frame = [&](int n) {
    for (GameObject* cloud : clouds) cloud->transform().SetPosition(cloud->transform().position() + Vector3(0.05f, 0, 0.01f));
    for (int i = 0; i < 2 + n % 2; ++i) PhysicsSystem::Instance().FixedStep(0.02f);
  };
  for (int n = 0; n < 50; ++n) frame(n);
  const long before = test::Allocations() + BulletAllocations();
  for (int n = 0; n < 100; ++n) frame(n);
  EXPECT_EQ(test::Allocations() + BulletAllocations() - before, 0);
}

TEST_F(Allocation, GroundRecycledAheadTakesNoBlockAndIsLandedOn) {
  // Ground pieces that fall behind jump far ahead, long after they were last moved, as the
  // track's recycled sections do; a ball then lands on the piece that jumped last.
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 6; ++i) {
    GameObject& piece = Make("Ground", {0, -0.5f, 20.0f * float(i)});
    piece.AddComponent<BoxCollider>().SetSize({30, 1, 20});
    pieces.push_back(&piece);
  }
  Ball("Rolling", {0, 0.5f, 0});
  Steps(30);
  const long before = test::Allocations() + BulletAllocations();
  for (int n = 0; n < 12; ++n) {
    GameObject& rear = *pieces[size_t(n) % pieces.size()];
    rear.transform().SetPosition(rear.transform().position() + Vector3(0, 0, 120));
    Steps(20);
  }
  EXPECT_EQ(test::Allocations() + BulletAllocations() - before, 0);
  const Vector3 landing = pieces[11 % pieces.size()]->transform().position() + Vector3(0, 3, 0);
  GameObject& ball = Ball("Falling", landing);
  Steps(120);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST(WorldAllocation, PairsMetAfterTheFirstStepTakeNoHeapBlock) {
  // A ball falls into a dozen overlapping triggers at once, long after the world's first step:
  // the world's lists of pairs, points and events already have room for them.
  testing::WorldFixture f;
  f.Floor(-10.0f);
  for (int i = 0; i < 12; ++i) f.Collider(testing::Box({2, 0.5f + 0.1f * float(i), 2}), {0, 0, 0}, {}, true);
  f.Ball({0, 6, 0});
  f.world.Step(0.02f);
  ASSERT_TRUE(f.world.contactEvents().empty());
  const long before = test::Allocations();
  size_t mostEvents = 0;
  for (int i = 0; i < 60; ++i) {
    f.world.Step(0.02f);
    mostEvents = std::max(mostEvents, f.world.contactEvents().size());
  }
  EXPECT_EQ(test::Allocations() - before, 0);
  EXPECT_EQ(mostEvents, 12u);  // all twelve were met together
}

TEST(WorldAllocation, PairsThatFormAgainAreServedFromBlocksGivenBack) {
  // A ball put on the floor and lifted far off it, again and again: each time Bullet builds the
  // pair's collision algorithm anew, whose arrays it asks blocks for; the blocks the ended pair
  // gave back serve them.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address checker's builds give Bullet fresh blocks, to catch their use once freed";
#endif
  testing::WorldFixture f;
  f.Floor();
  const BodyId ball = f.Ball({0, 0.4f, 0});
  const auto meetAndLeave = [&] {
    f.world.SetBodyPose(ball, {0, 0.4f, 0}, Quaternion::identity());
    f.world.Step(0.02f);
    f.world.Step(0.02f);
    f.world.SetBodyPose(ball, {0, 80, 0}, Quaternion::identity());
    f.world.Step(0.02f);
  };
  meetAndLeave();
  const long asked = BulletAllocations(), fromHeap = BulletHeapAllocations();
  for (int i = 0; i < 20; ++i) meetAndLeave();
  EXPECT_GE(BulletAllocations() - asked, 20);
  EXPECT_EQ(BulletHeapAllocations() - fromHeap, 0);
}

}  // namespace
}  // namespace rj
