// Kinematic bodies and triggers move only when placed: a step does not re-bound them or
// re-derive a still kinematic body's velocity, so what they report after standing still for a
// while and then being placed again must be what a freshly placed one reports.

#include <gtest/gtest.h>

#include "world_fixture.h"

namespace rj {
namespace {

using testing::Box;
using testing::Sphere;
using testing::WorldFixture;
using T = ContactEventType;

constexpr float kDt = 0.02f;

TEST(WorldPlacedBodies, KinematicVelocityFollowsEachMoveAndDropsToZeroWhenItStops) {
  WorldFixture f({0, 0, 0});
  const BodyId k = f.Body({0, 0, 0}, 1.0f, true);
  f.Collider(Box({0.5f, 0.5f, 0.5f}), {}, k);
  f.Simulate(1.0f, kDt);  // long enough to have settled
  EXPECT_EQ(f.world.Velocity(k), Vector3(0, 0, 0));
  // Each row: where the body is moved before the step (none = left alone), and the
  // velocity it must report after that step.
  struct Row {
    bool move;
    Vector3 to;
    Vector3 velocity;
  };
  const Row rows[] = {
      {true, {1, 0, 0}, {50, 0, 0}},   // first move after standing still
      {false, {}, {0, 0, 0}},          // stopped: the move's velocity must not linger
      {false, {}, {0, 0, 0}},
      {false, {}, {0, 0, 0}},
      {true, {1, 2, 0}, {0, 100, 0}},  // moved again after settling a second time
      {true, {1, 2, 0}, {0, 0, 0}},    // "moved" to where it is
      {false, {}, {0, 0, 0}},
  };
  int i = 0;
  for (const Row& r : rows) {
    if (r.move) f.world.MovePosition(k, r.to);
    f.Step(kDt);
    const Vector3 v = f.world.Velocity(k);
    EXPECT_NEAR(v.x, r.velocity.x, 1e-2f) << "row " << i;
    EXPECT_NEAR(v.y, r.velocity.y, 1e-2f) << "row " << i;
    EXPECT_NEAR(v.z, r.velocity.z, 1e-2f) << "row " << i;
    ++i;
  }
  // A teleport carries no push velocity, even right after a move.
  f.world.MovePosition(k, {3, 2, 0});
  f.Step(kDt);
  f.world.SetBodyPose(k, {10, 2, 0}, {});
  f.Step(kDt);
  EXPECT_NEAR(f.world.Velocity(k).magnitude(), 0.0f, 1e-3f);
  // Nor does it settle the body for good: the next move, a step or two later, pushes again.
  for (int steps : {1, 2}) {
    SCOPED_TRACE(steps);
    f.world.SetBodyPose(k, {10, 2, 0}, {});
    for (int s = 0; s < steps; ++s) f.Step(kDt);
    f.world.MovePosition(k, {11, 2, 0});
    f.Step(kDt);
    EXPECT_NEAR(f.world.Velocity(k).x, 50.0f, 1e-2f);
  }
}

TEST(WorldPlacedBodies, TriggersPlacedAfterStandingStillMeetWhatIsThere) {
  // A sleeping ball waits on the floor at x = 10; each kind of trigger stands still far
  // away for a second, then is placed over them, then away again.
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind == 0 ? "static trigger" : kind == 1 ? "trigger on a kinematic body" : "teleported kinematic");
    WorldFixture f({0, -9.81f, 0});
    f.Floor(0.0f);
    const BodyId ball = f.Body({10, 0.5f, 0});
    const ColliderId ballCollider = f.Collider(Sphere(0.5f), {}, ball);
    f.Simulate(3.0f, kDt);
    ASSERT_TRUE(f.world.IsSleeping(ball));
    BodyId carrier;
    ColliderId zone;
    if (kind == 0) {
      zone = f.Collider(Box({1, 1, 1}), {-10, 5, 0}, {}, true);
    } else {
      carrier = f.Body({-10, 5, 0}, 1.0f, true);
      zone = f.Collider(Box({1, 1, 1}), {}, carrier, true);
    }
    f.Simulate(1.0f, kDt);
    f.events.clear();
    auto place = [&](Vector3 at) {
      if (kind == 0) f.world.SetColliderPose(zone, at, {});
      else if (kind == 1) f.world.MovePosition(carrier, at);
      else f.world.SetBodyPose(carrier, at, {});
    };
    place({10, 0.5f, 0});
    f.Simulate(0.5f, kDt);
    place({-10, 5, 0});
    f.Simulate(0.5f, kDt);
    int enters = 0, stays = 0, exits = 0;
    for (const auto& e : f.events) {
      if (!((e.a == zone && e.b == ballCollider) || (e.b == zone && e.a == ballCollider))) continue;
      enters += e.type == T::TriggerEnter;
      stays += e.type == T::TriggerStay;
      exits += e.type == T::TriggerExit;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(stays, 24);  // every step of the half second but the first
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(f.world.IsSleeping(ball));  // a trigger does not wake what it covers
  }
}

TEST(WorldPlacedBodies, RaysFindBodiesWherePlacedBeforeAnyStep) {
  WorldFixture f({0, 0, 0});
  const BodyId k = f.Body({0, 0, 0}, 1.0f, true);
  const ColliderId box = f.Collider(Box({0.5f, 0.5f, 0.5f}), {}, k);
  f.Simulate(0.5f, kDt);
  RayResult hit;
  f.world.SetBodyPose(k, {20, 0, 0}, {});
  ASSERT_TRUE(f.world.Raycast({20, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_FALSE(f.world.Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));

  // A body placed while it had nothing solid is found where it is once it gets a collider.
  const BodyId empty = f.Body({0, 0, 0}, 1.0f, true);
  f.Simulate(0.5f, kDt);
  f.world.SetBodyPose(empty, {0, 0, 30}, {});
  f.Step(kDt);
  const ColliderId ball = f.Collider(Sphere(0.5f), {}, empty);
  ASSERT_TRUE(f.world.Raycast({0, 5, 30}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, ball);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace rj
