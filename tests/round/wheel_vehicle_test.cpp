/*
 * Checks the wheel vehicle controller: speed reading, boost reserve, throttle, brakes, torque
 * split and ground contact. Most tests hang the car high in the air, where the wheels touch
 * nothing and a velocity set on the body changes only through gravity and the boost force; two
 * stand it on flat ground. A test sets the controls first and then runs fixed steps, because the
 * controller turns requests into torques and forces during a step. The parameterized suites run
 * one body over a table of cases whose text is printed on failure.
 */
#include "round/wheel_vehicle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics.h"
#include "round_fixture.h"
#include "vehicle_scene.h"

namespace {

using round_test::kFixedStep;
using round_test::RoundTest;
using round_test::VehicleBody;

class WheelVehicleTest : public RoundTest {
 protected:
  VehicleBody car;
  WheelVehicle* controller = nullptr;

  // A vehicle high in the air (no wheel touches anything) or standing on flat ground.
  void LoadVehicle(bool onGround, float yaw = 0.0f, int driveWheels = 2) {
    Load([&](rj::Scene& s) {
      if (onGround) round_test::MakeGround(s);
      car.Build(s, {0, onGround ? 0.6f : 500.0f, 0}, yaw);
      controller = &car.root->AddComponent<WheelVehicle>();
      // Drive wheels are taken from the back: one gives the rear right, two add the rear left,
      // four take in the front pair. Wheels 0 and 1 steer in every setup.
      for (int i = 0; i < driveWheels; ++i) controller->driveWheel.push_back(car.wheel(3 - i));
      controller->turnWheel = {car.wheel(0), car.wheel(1)};
    });
  }
  // Velocity change of one step of the boost force, m/s.
  static float BoostStep() { return 5000.0f * kFixedStep / VehicleBody::kMass; }
};

struct SpeedCase {
  const char* why;
  float yaw;
  rj::Vector3 velocity;
  float kmh;
};

class ForwardSpeed : public WheelVehicleTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ForwardSpeed, IsTheOwnZVelocityInKilometresPerHour) {
  const SpeedCase& c = GetParam();
  LoadVehicle(false, c.yaw);
  car.rb->SetVelocity(c.velocity);
  // The step lets the controller work out the speed from the new velocity. Gravity acts in that
  // step too, but only along y, so it cannot disturb the forward part: 10 m/s × 3.6 = 36 km/h.
  FixedSteps(1);
  EXPECT_NEAR(controller->Speed(), c.kmh, 1e-3f) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ForwardSpeed,
    ::testing::Values(SpeedCase{"10 m/s forward", 0, {0, 0, 10}, 36.0f},
                      SpeedCase{"rolling backwards is negative", 0, {0, 0, -5}, -18.0f},
                      SpeedCase{"turned a quarter: its forward is world +x", 90, {10, 0, 0}, 36.0f},
                      SpeedCase{"turned a quarter: world +z is sideways", 90, {0, 0, 10}, 0.0f},
                      SpeedCase{"vertical speed does not count", 0, {0, -20, 0}, 0.0f}));

// The number of steps in which the boost is expected to push, and so also how many steps' worth of
// time the reserve loses.
struct BoostCase {
  const char* why;
  float reserve;
  int forceSteps;
};

class BoostReserve : public WheelVehicleTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostReserve, PushesOnlyWhileTheReserveIsAboveOneTenth) {
  const BoostCase& c = GetParam();
  LoadVehicle(false);
  // Regeneration would refill the reserve between steps and blur the count, so it is off before
  // the reserve is set.
  controller->boostRegen = 0.0f;
  controller->SetBoost(c.reserve);
  controller->UseBoost();
  car.rb->SetVelocity({0, 0, 0});
  FixedSteps(5);
  EXPECT_NEAR(car.rb->velocity().z, c.forceSteps * BoostStep(), 1e-3f) << c.why;
  EXPECT_NEAR(controller->Boost(), std::max(0.0f, c.reserve - c.forceSteps * kFixedStep), 1e-5f) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Reserves, BoostReserve,
                         ::testing::Values(BoostCase{"exactly 0.1 gives nothing", 0.1f, 0},
                                           BoostCase{"0.11 lasts one step", 0.11f, 1},
                                           BoostCase{"0.12 lasts two steps", 0.12f, 2},
                                           BoostCase{"an empty reserve", 0.0f, 0}));

TEST_F(WheelVehicleTest, ReserveRegainsWithFrameTimeUpToItsSize) {
  LoadVehicle(false);
  EXPECT_FLOAT_EQ(controller->Boost(), 10.0f);
  controller->SetBoost(9.0f);
  Frames(30, 0.1);  // 3 s of frames: +0.6
  EXPECT_NEAR(controller->Boost(), 9.6f, 1e-4f);
  // Ten more seconds at 0.2 per second would add 2 to the 9.6, so this reaches the cap and shows
  // that the reserve stops at 10.
  Frames(100, 0.1);
  EXPECT_FLOAT_EQ(controller->Boost(), 10.0f);
}

TEST_F(WheelVehicleTest, HandbrakeIdlesEveryWheelAndBrakesItFully) {
  LoadVehicle(false);
  // Full throttle is requested as well, so the idle torque below shows that the handbrake wins
  // over it, on driven and undriven wheels alike.
  controller->UseBoost();
  controller->SetHandbrake(true);
  FixedSteps(1);
  for (rj::WheelCollider* w : car.wheels) {
    EXPECT_FLOAT_EQ(w->motorTorque(), 0.0001f);
    EXPECT_FLOAT_EQ(w->brakeTorque(), 1500.0f);
  }
}

struct AgainstCase {
  const char* why;
  float kmh;
  bool brakes;
};

class MovingAgainstTheThrottle : public WheelVehicleTest, public ::testing::WithParamInterface<AgainstCase> {};

TEST_P(MovingAgainstTheThrottle, BrakesFromFourKilometresPerHour) {
  const AgainstCase& c = GetParam();
  LoadVehicle(false);
  controller->allowBoost = false;  // keep the speed where it was set
  controller->UseBoost();          // throttle 1
  car.rb->SetVelocity({0, 0, c.kmh / 3.6f});
  // Taken before the step, since a braking step must leave these values alone. Front wheels are
  // compared with them in all cases, because they are not driven.
  float before[4];
  for (int i = 0; i < 4; ++i) before[i] = car.wheels[static_cast<size_t>(i)]->motorTorque();
  FixedSteps(1);
  for (int i = 0; i < 4; ++i) {
    rj::WheelCollider* w = car.wheels[static_cast<size_t>(i)];
    const bool drive = i >= 2;
    EXPECT_FLOAT_EQ(w->brakeTorque(), c.brakes ? 1500.0f : 0.0f) << c.why;
    // The torque curve holds its first key (200) below 0 km/h: 1 × 200 × 4 / 2 per drive wheel;
    // a braking step leaves every motor torque as it was.
    EXPECT_FLOAT_EQ(w->motorTorque(), drive && !c.brakes ? 400.0f : before[i]) << c.why;
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, MovingAgainstTheThrottle,
                         ::testing::Values(AgainstCase{"backwards at 5 km/h brakes", -5.0f, true},
                                           AgainstCase{"backwards at 3 km/h still drives", -3.0f, false},
                                           AgainstCase{"backwards at exactly 4 km/h brakes", -4.0f, true}));

struct DriveCase {
  int driveWheels;
  float torqueEach;
};

// The total is fixed at 800, so each wheel's part shrinks as wheels are added: 800 / 1, 800 / 2 =
// 400, 800 / 4 = 200.
class DriveTorqueSplit : public WheelVehicleTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveTorqueSplit, DriveWheelsShareTheDifferentialTorque) {
  const DriveCase& c = GetParam();
  LoadVehicle(false, 0.0f, c.driveWheels);
  controller->allowBoost = false;
  controller->UseBoost();
  FixedSteps(1);
  for (const auto& h : controller->DriveWheel()) EXPECT_FLOAT_EQ(h->motorTorque(), c.torqueEach);
}

// At rest the curve gives 200 N·m, times the differential's 4.
INSTANTIATE_TEST_SUITE_P(Counts, DriveTorqueSplit,
                         ::testing::Values(DriveCase{1, 800.0f}, DriveCase{2, 400.0f}, DriveCase{4, 200.0f}));

TEST_F(WheelVehicleTest, TorqueCurvePassesThroughItsKeys) {
  LoadVehicle(false);
  const KeyframeCurve& curve = controller->motorTorque;
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 200.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(50), 300.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(200), 0.0f);
  // Beyond its last key the curve holds that key's value instead of extrapolating below zero. The
  // steering curve below is limited in the same way, with -2 giving -1.
  EXPECT_FLOAT_EQ(curve.Evaluate(500), 0.0f);
  EXPECT_GT(curve.Evaluate(25), 200.0f);
  EXPECT_LT(curve.Evaluate(25), 300.0f);
  EXPECT_FLOAT_EQ(controller->turnInputCurve.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(controller->turnInputCurve.Evaluate(-2.0f), -1.0f);
}

TEST_F(WheelVehicleTest, DisabledControllerPutsNoTorqueAndNoBoost) {
  LoadVehicle(false);
  controller->UseBoost();
  FixedSteps(1);
  // Proves that torque was really applied, otherwise the idle values after disabling would show
  // nothing.
  ASSERT_FLOAT_EQ(car.wheels[3]->motorTorque(), 400.0f);
  // Clears the push of the first step, so any forward speed found later would have to come from
  // the disabled controller.
  car.rb->SetVelocity({0, 0, 0});
  controller->SetEnabled(false);
  FixedSteps(3);
  EXPECT_FLOAT_EQ(car.rb->velocity().z, 0.0f);
  for (rj::WheelCollider* w : car.wheels) {
    EXPECT_FLOAT_EQ(w->motorTorque(), 0.0001f);
    EXPECT_FLOAT_EQ(w->brakeTorque(), 0.0f);
  }
}

TEST_F(WheelVehicleTest, GroundedOnlyWhileEveryActiveWheelTouches) {
  LoadVehicle(true);
  FixedSteps(60);
  EXPECT_TRUE(controller->IsGrounded());
  // An inactive wheel is not skipped in the ground check: switching off this one is enough to make
  // the whole vehicle count as airborne after a step.
  car.wheels[1]->gameObject().SetActive(false);
  FixedSteps(1);
  EXPECT_FALSE(controller->IsGrounded());
  // The wheel comes back on before the lift, which leaves the height as the reason for the second
  // false.
  car.wheels[1]->gameObject().SetActive(true);
  car.rb->SetPosition({0, 50, 0});
  FixedSteps(2);
  EXPECT_FALSE(controller->IsGrounded());
}

TEST_F(WheelVehicleTest, DrivesOnTheGroundAndBrakesToRest) {
  LoadVehicle(true);
  FixedSteps(60);  // settle on the suspension
  controller->UseBoost();
  FixedSteps(40);  // short of the ground's end: braking from speed takes a while
  EXPECT_GT(controller->Speed(), 20.0f);
  controller->UseBreakes();
  controller->SetHandbrake(true);
  EXPECT_FLOAT_EQ(controller->Throttle(), 1.0f);  // until the next step reads the request
  int steps = 0;
  // The limit of 1500 steps keeps a car that never stops from hanging the test. A slight roll
  // backwards also ends the loop, as its speed is negative.
  while (controller->Speed() >= 0.001f && steps < 1500) {
    FixedSteps(1);
    ++steps;
  }
  EXPECT_LT(controller->Speed(), 0.001f) << "after " << steps << " steps";
  EXPECT_FLOAT_EQ(controller->Throttle(), -1.0f);
  EXPECT_FALSE(controller->boosting);
}

}  // namespace
