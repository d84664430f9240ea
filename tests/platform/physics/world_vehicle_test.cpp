// Wheels on a raycast vehicle: a 800 kg kart, 2 × 0.5 × 4 m box, four wheels of radius 0.4 at
// (±1, −0.25, ±1.5) with 0.3 m of travel, spring 35000 N/m, damper 4500 N·s/m, target 0.5.
// At rest each wheel centre sits at the target point (0.15 m below its mount), so the body's
// centre rests 0.25 + 0.15 + 0.4 = 0.8 m above the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world_fixture.h"

namespace rj {
namespace {

using testing::Box;
using testing::WorldFixture;

struct Kart {
  BodyId body;
  ColliderId chassis;
  WheelId wheels[4];  // front left, front right, rear left, rear right

  void Drive(PhysicsWorld& w, float motor, float brake = 0.0f, float steer = 0.0f) {
    for (int i = 0; i < 4; ++i) w.SetWheelInputs(wheels[i], motor, brake, i < 2 ? steer : 0.0f);
  }
  bool AllGrounded(const PhysicsWorld& w) const {
    for (WheelId id : wheels)
      if (!w.WheelGroundContact(id).grounded) return false;
    return true;
  }
  bool AnyGrounded(const PhysicsWorld& w) const {
    for (WheelId id : wheels)
      if (w.WheelGroundContact(id).grounded) return true;
    return false;
  }
};

Kart MakeKart(WorldFixture& f, Vector3 position, Quaternion rotation = {}, float forwardStiffness = 1.0f,
              float sidewaysStiffness = 1.0f) {
  Kart k;
  BodySettings s;
  s.position = position;
  s.rotation = rotation;
  s.mass = 800;
  k.body = f.world.CreateBody(s);
  k.chassis = f.Collider(Box({1, 0.25f, 2}), {}, k.body);
  const Vector3 mounts[4] = {{-1, -0.25f, 1.5f}, {1, -0.25f, 1.5f}, {-1, -0.25f, -1.5f}, {1, -0.25f, -1.5f}};
  for (int i = 0; i < 4; ++i) {
    WheelSettings w;
    w.position = mounts[i];
    w.radius = 0.4f;
    w.forwardFriction.stiffness = forwardStiffness;
    w.sidewaysFriction.stiffness = sidewaysStiffness;
    k.wheels[i] = f.world.CreateWheel(k.body, w);
  }
  return k;
}

TEST(WorldVehicle, SettlesOnItsSpringsAtTheTargetPoint) {
  // Under the game's gravity of 60 the preload keeps the rest height; the suspension force
  // per wheel is a quarter of the weight.
  for (float g : {9.81f, 60.0f}) {
    WorldFixture f({0, -g, 0});
    const ColliderId floor = f.Floor();
    Kart k = MakeKart(f, {0, 1.0f, 0});
    f.Simulate(2.0f);
    SCOPED_TRACE(g);
    EXPECT_TRUE(k.AllGrounded(f.world));
    EXPECT_NEAR(f.world.BodyPosition(k.body).y, 0.8f, 0.02f);
    const WheelContact& c = f.world.WheelGroundContact(k.wheels[0]);
    EXPECT_EQ(c.collider, floor);
    EXPECT_NEAR(c.force, 800 * g / 4, 800 * g / 4 * 0.05f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.01f);
    EXPECT_NEAR(f.world.WheelSprungMass(k.wheels[0]), 200.0f, 1e-3f);
    Vector3 p;
    Quaternion q;
    f.world.WheelWorldPose(k.wheels[0], p, q);
    EXPECT_NEAR(p.y, 0.4f, 0.02f);
    EXPECT_NEAR(p.x, -1.0f, 1e-3f);
  }
}

TEST(WorldVehicle, ReportsGroundedOnlyWhileItsWheelsTouch) {
  WorldFixture f({0, -9.81f, 0});
  const ColliderId floor = f.Floor();
  Kart k = MakeKart(f, {0, 5.0f, 0});
  f.Step();
  EXPECT_FALSE(k.AnyGrounded(f.world));
  EXPECT_FALSE(f.world.WheelGroundContact(k.wheels[0]).collider);
  f.Simulate(2.0f);
  EXPECT_TRUE(k.AllGrounded(f.world));
  // Taking the ground away leaves the wheels in the air at the next step.
  f.world.SetColliderEnabled(floor, false);
  f.Step();
  EXPECT_FALSE(k.AnyGrounded(f.world));
  // A disabled wheel reports no contact even on the ground.
  f.world.SetColliderEnabled(floor, true);
  f.world.SetWheelEnabled(k.wheels[3], false);
  f.Simulate(0.5f);
  EXPECT_TRUE(f.world.WheelGroundContact(k.wheels[1]).grounded);
  EXPECT_TRUE(f.world.WheelGroundContact(k.wheels[2]).grounded);
  EXPECT_FALSE(f.world.WheelGroundContact(k.wheels[3]).grounded);
}

TEST(WorldVehicle, AcceleratesUnderMotorTorque) {
  // 400 N·m on each of four wheels of radius 0.4: 4000 N on 800 kg, 5 m/s², so about 10 m/s
  // after 2 s; the wheels turn at v / r.
  WorldFixture f({0, -9.81f, 0});
  f.Floor();
  Kart k = MakeKart(f, {0, 0.8f, 0});
  f.Simulate(0.5f);
  k.Drive(f.world, 400);
  f.Simulate(2.0f);
  const Vector3 v = f.world.Velocity(k.body);
  EXPECT_NEAR(v.z, 10.0f, 0.6f);
  EXPECT_NEAR(v.x, 0.0f, 0.05f);
  EXPECT_NEAR(f.world.WheelRpm(k.wheels[0]), v.z / 0.4f * 60.0f / (2.0f * 3.14159265f), 1.0f);
  // Reverse torque drives backwards.
  k.Drive(f.world, -400);
  f.Simulate(4.0f);
  EXPECT_LT(f.world.Velocity(k.body).z, -5.0f);
}

TEST(WorldVehicle, SteeringPositiveTurnsTowardsPlusX) {
  WorldFixture f({0, -9.81f, 0});
  f.Floor();
  Kart k = MakeKart(f, {0, 0.8f, 0});
  f.Simulate(0.5f);
  k.Drive(f.world, 300, 0, 20);
  f.Simulate(2.0f);
  EXPECT_GT(f.world.BodyPosition(k.body).x, 0.5f);
  EXPECT_GT(f.world.AngularVelocity(k.body).y, 0.1f);
  const Vector3 heading = f.world.BodyRotation(k.body) * Vector3::forward();
  EXPECT_GT(heading.x, 0.1f);
}

TEST(WorldVehicle, HoldsStillUnderBrakeTorqueOnASlope) {
  // On a 10° slope the downhill pull is 800·9.81·sin 10° = 1363 N, 136 N·m per wheel;
  // 1500 N·m of brake holds the kart, without it the kart rolls off at g·sin 10°.
  const Quaternion tilt = Quaternion::AngleAxis(10, {1, 0, 0});
  for (bool braked : {true, false}) {
    WorldFixture f({0, -9.81f, 0});
    f.Collider(Box({50, 0.5f, 50}), tilt * Vector3(0, -0.5f, 0), {}, false, tilt);
    Kart k = MakeKart(f, tilt * Vector3(0, 0.82f, 0), tilt);
    k.Drive(f.world, 0, braked ? 1500.0f : 0.0f);
    f.Simulate(1.0f);
    const Vector3 start = f.world.BodyPosition(k.body);
    f.Simulate(2.0f);
    const float moved = (f.world.BodyPosition(k.body) - start).magnitude();
    SCOPED_TRACE(braked);
    if (braked) {
      EXPECT_LT(moved, 0.001f);
    } else {
      // From v(1 s) onward: s = v1·2 + a·2²/2 with a = 1.70 m/s² along the slope.
      EXPECT_GT(moved, 0.5f * 1.70f * 4.0f);
      EXPECT_GT(f.world.Velocity(k.body).z, 0.0f);
    }
  }
}

TEST(WorldVehicle, GripFollowsEachFrictionCurvesStiffness) {
  // Parked across a 10° side slope: sideways grip holds the kart, without it the kart slides at
  // about g·sin 10° = 1.70 m/s². Forward stiffness 0 leaves the motor without traction.
  struct Row {
    float forward, sideways, motor;
    bool slidesSideways, drives;
  };
  const Quaternion tilt = Quaternion::AngleAxis(10, {0, 0, 1});
  for (Row r : {Row{1, 1, 0, false, false}, Row{1, 0, 0, true, false}, Row{1, 1, 400, false, true},
                Row{0, 1, 400, false, false}}) {
    WorldFixture f({0, -9.81f, 0});
    f.Collider(Box({50, 0.5f, 50}), tilt * Vector3(0, -0.5f, 0), {}, false, tilt);
    Kart k = MakeKart(f, tilt * Vector3(0, 0.82f, 0), tilt, r.forward, r.sideways);
    k.Drive(f.world, r.motor, r.motor > 0 ? 0.0f : 1500.0f);
    f.Simulate(1.5f);
    const Vector3 v = f.world.Velocity(k.body);
    const Vector3 side = tilt * Vector3::right();
    SCOPED_TRACE(::testing::Message() << r.forward << " " << r.sideways << " " << r.motor);
    if (r.slidesSideways) EXPECT_LT(Vector3::Dot(v, side), -1.0f);
    else EXPECT_NEAR(Vector3::Dot(v, side), 0.0f, 0.01f);
    if (r.drives) EXPECT_GT(v.z, 4.0f);
    else EXPECT_NEAR(v.z, 0.0f, 0.01f);
  }
}

TEST(WorldVehicle, RollsDownAThirtyDegreeRamp) {
  // A wedge 40 m long climbing to 40·tan 30° = 23.09 m, turned to descend towards +Z; free
  // wheels accelerate the kart at g·sin 30° = 4.905 m/s² down the slope and stand on it along
  // its normal (0, cos 30°, sin 30°) at the same height over the surface as collisions see it,
  // whether the wedge is a triangle mesh or a convex hull: the hull's surface is its faces grown
  // by its 1 cm margin, so the kart stands 1 cm higher on it.
  std::vector<float> heights;
  for (ShapeType type : {ShapeType::TriangleMesh, ShapeType::ConvexHull}) {
    SCOPED_TRACE(int(type));
    WorldFixture f({0, -9.81f, 0});
    ColliderSettings ramp;
    ramp.shape.type = type;
    ramp.shape.mesh = MakeRampWedge(20, 40, 40.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    ramp.rotation = Quaternion::AngleAxis(180, {0, 1, 0});
    f.world.CreateCollider(ramp);
    const Quaternion pitch = Quaternion::AngleAxis(30, {1, 0, 0});
    const Vector3 surface(0, 23.094f * 0.5f, -20.0f);
    Kart k = MakeKart(f, surface + pitch * Vector3(0, 0.82f, 0), pitch);
    f.Simulate(0.5f);
    const Vector3 v0 = f.world.Velocity(k.body);
    f.Simulate(1.0f);
    const Vector3 v1 = f.world.Velocity(k.body);
    EXPECT_TRUE(k.AllGrounded(f.world));
    const Vector3 downhill = pitch * Vector3::forward();
    EXPECT_NEAR(Vector3::Dot(v1 - v0, downhill), 4.905f, 0.4f);
    EXPECT_NEAR(v1.x, 0.0f, 0.05f);
    const Vector3 normal = f.world.WheelGroundContact(k.wheels[0]).normal;
    EXPECT_NEAR(normal.y, 0.866f, 0.01f);
    EXPECT_NEAR(normal.z, 0.5f, 0.01f);
    heights.push_back(Vector3::Dot(f.world.BodyPosition(k.body) - surface, normal));
  }
  EXPECT_NEAR(heights[1] - heights[0], 0.01f, 0.001f);
}

// A kart landing fast on its tail is spun nose-down by the contact within the step; its
// angular speed cap holds for the turn each step makes, not only for the speed it starts with.
TEST(WorldVehicle, ALandingOnItsTailTurnsItNoFasterThanItsAngularSpeedCap) {
  constexpr float cap = 2.0f, dt = 1.0f / 75.0f;
  WorldFixture f({0, -60, 0});
  f.Floor();
  Kart k = MakeKart(f, {0, 2.5f, 0}, Quaternion::Euler(-12, 0, 0));  // nose up
  f.world.SetMaxAngularVelocity(k.body, cap);
  f.world.SetVelocity(k.body, {0, -60, 100});
  float fastest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    const Quaternion before = f.world.BodyRotation(k.body);
    f.Step(dt);
    fastest = std::max(fastest, Quaternion::Angle(before, f.world.BodyRotation(k.body)) / dt);
    EXPECT_LE(f.world.AngularVelocity(k.body).magnitude(), cap * 1.001f) << "step " << i;
  }
  EXPECT_LE(fastest, cap * 57.29578f * 1.01f) << "degrees per second";
  EXPECT_TRUE(k.AnyGrounded(f.world));
}

}  // namespace
}  // namespace rj
