// Motion of single bodies: gravity, force modes, drag, locks, kinematic bodies, sleeping.
// Expected values are worked out by hand from the step rules (semi-implicit Euler:
// v ← v + a·dt, then x ← x + v·dt).

#include <gtest/gtest.h>

#include <cmath>

#include "world_fixture.h"

namespace rj {
namespace {

using testing::WorldFixture;

TEST(WorldMotion, FreeFallMatchesTheSteppedFormula) {
  // After n steps: v = g·n·dt exactly, drop = g·dt²·n(n+1)/2, which exceeds g·t²/2 by the
  // factor (1 + 1/n).
  struct Row {
    float dt;
    int steps;
  };
  for (Row r : {Row{0.02f, 50}, Row{0.0133f, 75}, Row{0.005f, 200}}) {
    WorldFixture f({0, -60, 0});
    const BodyId ball = f.Ball({0, 100, 0});
    f.world.SetAngularDrag(ball, 0);
    for (int i = 0; i < r.steps; ++i) f.Step(r.dt);
    const double t = r.dt * r.steps;
    const double n = r.steps;
    const double drop = 60.0 * r.dt * r.dt * n * (n + 1) / 2;
    SCOPED_TRACE(r.dt);
    EXPECT_NEAR(f.world.Velocity(ball).y, -60.0 * t, 60.0 * t * 1e-4);
    EXPECT_NEAR(100.0 - f.world.BodyPosition(ball).y, drop, drop * 1e-4);
  }
  // With 200 steps per second the drop over 1 s is within 1 % of 30 m.
  WorldFixture f({0, -60, 0});
  const BodyId ball = f.Ball({0, 100, 0});
  for (int i = 0; i < 200; ++i) f.Step(0.005f);
  EXPECT_NEAR(100.0f - f.world.BodyPosition(ball).y, 30.0f, 0.3f);
}

TEST(WorldMotion, ProjectileRangeWithoutDrag) {
  // Launched at (vx, vy) from y = 0 it is back at y = 0 after 2·vy/g − dt (stepped), so the
  // range is vx·(2·vy/g − dt); the continuous range is 2·vx·vy/g = 20.387 m.
  WorldFixture f({0, -9.81f, 0});
  const BodyId ball = f.Ball({0, 0, 0});
  f.world.SetVelocity(ball, {10, 10, 0});
  Vector3 previous = f.world.BodyPosition(ball);
  float landedX = 0;
  for (int i = 0; i < 500; ++i) {
    f.Step();
    const Vector3 p = f.world.BodyPosition(ball);
    if (p.y < 0 && previous.y >= 0 && i > 0) {
      landedX = previous.x + (p.x - previous.x) * previous.y / (previous.y - p.y);
      break;
    }
    previous = p;
  }
  EXPECT_NEAR(landedX, 10.0f * (2.0f * 10.0f / 9.81f - 0.02f), 0.01f);
  EXPECT_NEAR(landedX, 20.387f, 20.387f * 0.015f);
  EXPECT_FLOAT_EQ(f.world.Velocity(ball).x, 10.0f);
}

TEST(WorldMotion, ForceModesChangeVelocityPerTheirTable) {
  // Sphere r = 0.5, m = 2: I = 0.4·m·r² = 0.2. dt = 0.02. F = (10, 0, 0), τ = (0, 1, 0).
  struct Row {
    ForceMode mode;
    float dv;  // expected Δv.x
    float dw;  // expected Δω.y
  };
  const Row rows[] = {
      {ForceMode::Force, 10 * 0.02f / 2, 1 * 0.02f / 0.2f},
      {ForceMode::Acceleration, 10 * 0.02f, 1 * 0.02f},
      {ForceMode::Impulse, 10.0f / 2, 1 / 0.2f},
      {ForceMode::VelocityChange, 10.0f, 1.0f},
  };
  for (const Row& r : rows) {
    WorldFixture f({0, 0, 0});
    const BodyId ball = f.Ball({0, 0, 0}, 0.5f, 2.0f);
    f.world.SetAngularDrag(ball, 0);
    EXPECT_NEAR(f.world.InertiaTensor(ball).y, 0.2f, 1e-6f);
    f.world.AddForce(ball, {10, 0, 0}, r.mode);
    f.world.AddTorque(ball, {0, 1, 0}, r.mode);
    f.Step();
    SCOPED_TRACE(int(r.mode));
    EXPECT_NEAR(f.world.Velocity(ball).x, r.dv, r.dv * 1e-5f);
    EXPECT_NEAR(f.world.AngularVelocity(ball).y, r.dw, r.dw * 1e-5f);
    // Forces clear after the step they act in.
    f.Step();
    EXPECT_NEAR(f.world.Velocity(ball).x, r.dv, r.dv * 1e-5f);
  }
}

TEST(WorldMotion, ForcesAccumulateUntilTheNextStepAndIgnoreKinematicBodies) {
  WorldFixture f({0, 0, 0});
  const BodyId ball = f.Ball({0, 0, 0}, 0.5f, 1.0f);
  const BodyId pinned = f.Ball({5, 0, 0});
  f.world.SetKinematic(pinned, true);
  f.world.AddForce(ball, {1, 0, 0}, ForceMode::VelocityChange);
  f.world.AddForce(ball, {2, 0, 0}, ForceMode::VelocityChange);
  f.world.AddForce(pinned, {2, 0, 0}, ForceMode::VelocityChange);
  f.Step();
  EXPECT_FLOAT_EQ(f.world.Velocity(ball).x, 3.0f);
  EXPECT_EQ(f.world.Velocity(pinned), Vector3());
  EXPECT_EQ(f.world.BodyPosition(pinned), Vector3(5, 0, 0));
}

TEST(WorldMotion, ForceAtPositionAddsTheLeverTorque) {
  // Impulse (0, 1, 0) at 1 m along +X from the centre of a 2 kg ball: Δv = 0.5, and the
  // torque impulse r × J = (0, 0, 1) gives Δω.z = 1 / 0.2.
  WorldFixture f({0, 0, 0});
  const BodyId ball = f.Ball({0, 0, 0}, 0.5f, 2.0f);
  f.world.SetAngularDrag(ball, 0);
  f.world.AddForceAtPosition(ball, {0, 1, 0}, {1, 0, 0}, ForceMode::Impulse);
  f.Step();
  EXPECT_NEAR(f.world.Velocity(ball).y, 0.5f, 1e-5f);
  EXPECT_NEAR(f.world.AngularVelocity(ball).z, 5.0f, 1e-4f);
}

TEST(WorldMotion, DragScalesVelocityEachStep) {
  // v ← v·(1 − drag·dt), clamped at 0; dt = 0.02, no gravity, v0 = 10.
  struct Row {
    float drag;
    int steps;
    float expected;
  };
  for (Row r : {Row{1.0f, 1, 9.8f}, Row{1.0f, 50, 10.0f * std::pow(0.98f, 50.0f)}, Row{0.15f, 10, 10.0f * std::pow(0.997f, 10.0f)},
                Row{100.0f, 1, 0.0f}}) {
    WorldFixture f({0, 0, 0});
    const BodyId ball = f.Ball({0, 0, 0});
    f.world.SetDrag(ball, r.drag);
    f.world.SetVelocity(ball, {10, 0, 0});
    for (int i = 0; i < r.steps; ++i) f.Step();
    SCOPED_TRACE(r.drag);
    EXPECT_NEAR(f.world.Velocity(ball).x, r.expected, 1e-4f);
  }
  // Angular drag has the same form.
  WorldFixture f({0, 0, 0});
  const BodyId ball = f.Ball({0, 0, 0});
  f.world.SetAngularDrag(ball, 2.0f);
  f.world.SetAngularVelocity(ball, {0, 5, 0});
  f.Step();
  EXPECT_NEAR(f.world.AngularVelocity(ball).y, 5.0f * 0.96f, 1e-5f);
}

TEST(WorldMotion, MaxLinearVelocityCapsWhatForcesAndGravityAdd) {
  // Gravity −10 along y, a forward force, cap 50 m/s, dt 0.02.
  struct Row {
    const char* why;
    Vector3 force;
    float expectedSpeed;
  };
  for (const Row& r : {Row{"below the cap the force acts as usual", {0, 0, 100}, 0},
                       Row{"a force past the cap stops at the cap, in the force's direction", {0, 0, 1e6f}, 50},
                       Row{"a force beyond the float range still gives a finite capped speed", {0, 0, 3e38f}, 50}}) {
    SCOPED_TRACE(r.why);
    WorldFixture f({0, -10, 0});
    const BodyId ball = f.Ball({0, 0, 0});
    f.world.SetMaxLinearVelocity(ball, 50.0f);
    f.world.AddForce(ball, r.force);
    f.world.AddForce(ball, r.force);  // accumulated: twice the force
    f.Step();
    const Vector3 v = f.world.Velocity(ball);
    ASSERT_TRUE(std::isfinite(v.z) && std::isfinite(v.y));
    if (r.expectedSpeed == 0) {
      EXPECT_NEAR(v.z, 2 * r.force.z * 0.02f, 1e-4f);
      EXPECT_NEAR(v.y, -0.2f, 1e-5f);
    } else {
      EXPECT_NEAR(v.magnitude(), r.expectedSpeed, 1e-3f);
      EXPECT_GT(v.z, 49.9f);
      EXPECT_TRUE(std::isfinite(f.world.BodyPosition(ball).z));
    }
  }
}

TEST(WorldMotion, FrozenAxesStayFrozenUnderForces) {
  WorldFixture f({0, -9.81f, 0});
  const BodyId b = f.Body({1, 10, 2});
  f.Collider(testing::Box({0.5f, 0.5f, 0.5f}), {}, b);
  f.world.SetConstraints(b, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                                RigidbodyConstraints::FreezeRotation);
  f.world.SetVelocity(b, {3, 0, 3});
  for (int i = 0; i < 20; ++i) {
    f.world.AddForce(b, {50, 0, 50});
    f.world.AddForce(b, {1, 0, 1}, ForceMode::VelocityChange);
    f.world.AddTorque(b, {5, 5, 5}, ForceMode::Impulse);
    f.world.AddForceAtPosition(b, {0, 0, 40}, {1, 11, 2});
    f.Step();
  }
  const Vector3 p = f.world.BodyPosition(b);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, 2.0f);
  EXPECT_LT(p.y, 10.0f);  // y is free and falls
  EXPECT_EQ(f.world.Velocity(b).x, 0.0f);
  EXPECT_EQ(f.world.AngularVelocity(b), Vector3());
  EXPECT_EQ(f.world.BodyRotation(b), Quaternion::identity());
}

TEST(WorldMotion, FrozenRotationLocksTheBodysOwnAxis) {
  // Turned 90° about Z, the body's X axis lies along world Y: freezing rotation X then stops a
  // torque about world Y but not one about world X (the body's −Y axis).
  WorldFixture f({0, 0, 0});
  const Quaternion turned = Quaternion::AngleAxis(90, {0, 0, 1});
  BodySettings s;
  s.rotation = turned;
  s.angularDrag = 0;
  s.constraints = RigidbodyConstraints::FreezeRotationX;
  const BodyId b = f.world.CreateBody(s);
  f.Collider(testing::Box({0.5f, 0.5f, 0.5f}), {}, b);
  f.world.AddTorque(b, {0, 1, 0}, ForceMode::VelocityChange);
  f.Step();
  EXPECT_NEAR(f.world.AngularVelocity(b).magnitude(), 0.0f, 1e-5f);
  f.world.AddTorque(b, {1, 0, 0}, ForceMode::VelocityChange);
  f.Step();
  EXPECT_NEAR(f.world.AngularVelocity(b).x, 1.0f, 1e-5f);
}

TEST(WorldMotion, KinematicBodyIsNotMovedByContactsButPushesDynamicOnes) {
  WorldFixture f({0, -9.81f, 0});
  const BodyId paddle = f.Body({0, 0, 0}, 1.0f, true);
  f.Collider(testing::Box({2, 0.25f, 2}), {}, paddle);
  const BodyId heavy = f.Ball({0, 3, 0}, 0.5f, 1000.0f);
  f.world.SetVelocity(heavy, {0, -20, 0});
  f.Simulate(1.0f);
  EXPECT_EQ(f.world.BodyPosition(paddle), Vector3(0, 0, 0));
  EXPECT_NEAR(f.world.BodyPosition(heavy).y, 0.75f, 0.05f);  // resting on the paddle
  // Moving the paddle up by MovePosition lifts the ball with it.
  for (int i = 1; i <= 50; ++i) {
    f.world.MovePosition(paddle, {0, 0.04f * float(i), 0});
    f.Step();
  }
  EXPECT_NEAR(f.world.BodyPosition(paddle).y, 2.0f, 1e-5f);
  EXPECT_GT(f.world.BodyPosition(heavy).y, 2.5f);
}

TEST(WorldMotion, TeleportKeepsVelocityAndUseGravityOffFloats) {
  WorldFixture f({0, -9.81f, 0});
  const BodyId ball = f.Ball({0, 0, 0});
  f.world.SetUseGravity(ball, false);
  f.world.SetVelocity(ball, {1, 0, 0});
  f.Step();
  f.world.SetBodyPose(ball, {0, 50, 0}, Quaternion::identity());
  f.Step();
  EXPECT_NEAR(f.world.BodyPosition(ball).y, 50.0f, 1e-5f);
  EXPECT_NEAR(f.world.BodyPosition(ball).x, 0.02f, 1e-5f);
  EXPECT_FLOAT_EQ(f.world.Velocity(ball).x, 1.0f);
}

TEST(WorldMotion, SleepingBodyWakesOnForce) {
  WorldFixture f({0, -9.81f, 0});
  f.Floor();
  const BodyId box = f.Body({0, 0.5f, 0});
  f.Collider(testing::Box({0.5f, 0.5f, 0.5f}), {}, box);
  f.Simulate(4.0f);
  EXPECT_TRUE(f.world.IsSleeping(box));
  f.world.AddForce(box, {0, 5, 0}, ForceMode::VelocityChange);
  f.Step();
  EXPECT_FALSE(f.world.IsSleeping(box));
  EXPECT_GT(f.world.BodyPosition(box).y, 0.55f);
  f.world.Sleep(box);
  EXPECT_TRUE(f.world.IsSleeping(box));
  f.world.WakeUp(box);
  EXPECT_FALSE(f.world.IsSleeping(box));
}

TEST(WorldMotion, CentreOfMassDefaultsToTheCollidersAndCanBeSet) {
  WorldFixture f({0, 0, 0});
  const BodyId b = f.Body({10, 0, 0});
  f.Collider(testing::Box({0.5f, 0.5f, 0.5f}), {1, 0, 0}, b);
  f.Collider(testing::Box({0.5f, 0.5f, 0.5f}), {3, 0, 0}, b);
  EXPECT_EQ(f.world.CenterOfMass(b), Vector3(2, 0, 0));
  EXPECT_EQ(f.world.WorldCenterOfMass(b), Vector3(12, 0, 0));
  f.world.SetCenterOfMass(b, {0, -1, 0});
  EXPECT_EQ(f.world.BodyPosition(b), Vector3(10, 0, 0));
  EXPECT_EQ(f.world.WorldCenterOfMass(b), Vector3(10, -1, 0));
  // A push through the centre of mass does not spin the body.
  f.world.AddForceAtPosition(b, {0, 0, 1}, {10, -1, 0}, ForceMode::Impulse);
  f.Step();
  EXPECT_NEAR(f.world.AngularVelocity(b).magnitude(), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace rj
