/*
 * Drives the vehicle through fixed physics steps and compares its velocity, the round's state and
 * the visuals with values worked out by hand. A test builds its scene through LoadRig, usually
 * starts the round with Run, may set a velocity with Launch, and then advances a known number of
 * steps. Tests that loop over cases reset the engine, the step length and the rig in each pass,
 * because the rig holds raw pointers into the scene that was just dropped. Burning fuel is driven
 * by the B key, through Hold and Release.
 */
#include "round/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <tuple>

#include "core/customization_manager.h"
#include "core/onboarding_type.h"
#include "player_scene.h"
#include "round/camera_target.h"
#include "round/end_of_ramp.h"
#include "round/ragdoll_force.h"
#include "round_fixture.h"

namespace {

using round_test::kFixedStep;
using round_test::PlayerRig;
using round_test::RoundTest;
using UpForce = JetpackUpgrade::UpForceState;

constexpr float kG = 60.0f;  // the tuning default of the settings' gravity

class PlayerTest : public RoundTest {
 protected:
  PlayerRig rig;

  // Builds the rig with the given options. Stored preferences must be written before this call,
  // and a rounds count that a test has already stored is kept.
  void LoadRig(const PlayerRig::Options& options = {}) {
    // Not the tutorial round, unless a test stores otherwise.
    if (!rj::Prefs().HasKey(SettingsSave::ROUNDS_PLAYED)) rj::Prefs().SetInt(SettingsSave::ROUNDS_PLAYED, 1);
    Load([&](rj::Scene& s) { rig.Build(s, options); });
    // With drag at zero, speeds change only through the forces under test, which lets the checks
    // use tolerances as tight as 1e-4.
    rig.settings->SetDragValue(0.0f);
  }
  static void SetOnboarding(OnboardingType type) {
    SettingsSave::GetInstance()->SetOnboarding(static_cast<std::int32_t>(type));
  }
  // Searches the whole history, so it tells that a trigger fired at some time, not when or how
  // often.
  bool characterTriggered(std::string_view trigger) const {
    for (const std::string& t : rig.characterAnimator->triggerHistory())
      if (t == trigger) return true;
    return false;
  }
  // The key stays down over all following steps until Release, so one call covers a burn of any
  // length.
  static void Hold() { rj::InputSource::KeyDown(rj::KeyCode::B); }
  static void Release() { rj::InputSource::KeyUp(rj::KeyCode::B); }
};

// ---- Gravity -----------------------------------------------------------------------------

TEST_F(PlayerTest, TotalGravityIsTheSettingWhateverTheWorldGravity) {
  struct Case {
    const char* why;
    float worldGravity;
  } cases[] = {{"world gravity set from the setting: no extra force", -kG},
               {"a stale world gravity is topped up to the setting", -9.81f},
               {"no world gravity at all", 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    LoadRig();
    // Written after loading, so that it replaces whatever the scene set up. At −9.81 the scene's
    // own code has to supply the remaining −50.19 for the total to reach −60.
    rj::Physics::SetGravity({0, c.worldGravity, 0});
    // Loading already runs some steps, so the fall is measured as a difference: ten steps of about
    // 0.0133 s at −60 give −8.
    const float vy0 = rig.velocity().y;
    FixedSteps(10);  // waiting in the menu: only vertical motion
    EXPECT_NEAR(rig.velocity().y - vy0, -kG * 10 * kFixedStep, 1e-3f);
  }
}

TEST_F(PlayerTest, DoubleGravityAreaGivesFiveTimesGravityUntilLeft) {
  LoadRig();
  PlayerRig::Run();
  rig.Launch({0, 0, 10});
  rig.player->SetIncreaseGravity(true);
  FixedSteps(5);
  // Launch has zeroed the vertical speed, so the absolute value can be checked. Five steps at 5 ×
  // 60 = 300 give about −20, while the five steps after leaving the area add only −4.
  EXPECT_NEAR(rig.velocity().y, -5 * kG * 5 * kFixedStep, 1e-2f);
  rig.player->SetIncreaseGravity(false);
  const float vy = rig.velocity().y;
  FixedSteps(5);
  EXPECT_NEAR(rig.velocity().y - vy, -kG * 5 * kFixedStep, 1e-3f);
}

// ---- Ramp push and start kick ------------------------------------------------------------

TEST_F(PlayerTest, RampPushAndTheStartKickFollowTheOnboarding) {
  struct Case {
    const char* why;
    OnboardingType onboarding;
    float amplifier;
    float vzAfterOne;
    float vzAfterTwo;
    bool endRampArea = false;
  };
  const float dt2 = kFixedStep * kFixedStep;  // the push is an acceleration already scaled by the step
  // With a step of 0.0133 s the plain push adds only about 0.018 per step, while the end-of-ramp
  // force adds 100 × 0.0133 = 1.33. The two-step column shows what repeats: the push doubles, but
  // the 40 of the kick is counted once.
  const Case cases[] = {
      {"plain push: rampSpeed × step × amplifier as an acceleration", OnboardingType::DEFAULT, 1.0f, 100 * dt2,
       200 * dt2},
      {"the headlight grade scales the push", OnboardingType::HEADLIGHT, 2.0f, 200 * dt2, 400 * dt2},
      {"kick to 40 in the first step only, and a push of 300", OnboardingType::PERFECT_END_OF_RAMP, 1.0f,
       40 + 300 * dt2, 40 + 600 * dt2},
      {"inside the end-of-ramp area a force of mass × rampSpeed adds on", OnboardingType::DEFAULT, 1.0f,
       100 * dt2 + 100 * kFixedStep, 2 * (100 * dt2 + 100 * kFixedStep), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    // The vehicle starts at z = 0, so an end at 1000 keeps it on the ramp. The default of −1000
    // would put it past the end from the start.
    LoadRig({.rampEndZ = 1000.0f});
    SetOnboarding(c.onboarding);
    rig.player->rampSpeed = 100.0f;
    rig.player->SetIsEndRamp(c.endRampArea);
    PlayerRig::Run();
    GameManager::Instance().SetRampAmplifier(c.amplifier);
    FixedSteps(1);
    EXPECT_NEAR(rig.velocity().z, c.vzAfterOne, 1e-4f);
    FixedSteps(1);
    EXPECT_NEAR(rig.velocity().z, c.vzAfterTwo, 1e-4f);
    // The flag is expected in every case, including the onboardings that give no kick.
    EXPECT_TRUE(rig.player->initialBoostDone);
  }
}

TEST_F(PlayerTest, OnASlopeThePushAlsoPressesTheVehicleDown) {
  // The flat ground is the control case: there the vehicle must fall by gravity alone.
  for (float tilt : {0.0f, 20.0f}) {
    SCOPED_TRACE(tilt);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    LoadRig({.rampEndZ = 1000.0f, .start = {0, 4, 0}, .ground = true, .wheelColliders = false});
    rig.ground->transform().SetRotation(rj::Quaternion::Euler(tilt, 0, 0));
    FixedSteps(1);  // ray casts see a moved collider from the next physics step on
    rig.player->rampSpeed = 100.0f;
    PlayerRig::Run();
    const float vy0 = rig.velocity().y;  // the rig's own loading steps already fell a little
    FixedSteps(1);
    // The press is the size of the whole push, with no sine of the tilt in it: 100 × 0.0133² ≈
    // 0.018, on top of a fall of 0.8 in the step. The tolerance of 1e-4 is small enough to tell
    // them apart.
    const float press = tilt != 0.0f ? 100.0f * kFixedStep * kFixedStep : 0.0f;
    EXPECT_NEAR(rig.velocity().y - vy0, -kG * kFixedStep - press, 1e-4f);
  }
}

TEST_F(PlayerTest, GroundProbeSwitchesAirParticlesAndTheWheels) {
  for (float height : {500.0f, 8.0f}) {
    SCOPED_TRACE(height);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    LoadRig({.start = {0, height, 0}, .wheelVehicle = true, .ground = true});
    PlayerRig::Run();
    rig.Launch({0, 0, 10});
    FixedSteps(1);
    // The 20 only separates the two test heights, 500 and 8; it is not the reach of the probe.
    const bool nearGround = height < 20.0f;
    EXPECT_EQ(rig.car->airParticlesActive, !nearGround);
    EXPECT_EQ(rig.wheels->enabled(), nearGround);
  }
}

TEST_F(PlayerTest, CarriedObjectDropsOnceAtTheRampEnd) {
  LoadRig();
  rj::GameObject& crate = rj::GameObject::Create("Crate", &rig.body.root->transform());
  crate.transform().SetLocalPosition({0, 2, 0});
  auto& crateBody = crate.AddComponent<rj::Rigidbody>();
  // Kinematic and without a collider, the crate rides along as a child of the vehicle. The drop
  // has to undo both settings before the crate can fall and collide.
  crateBody.SetIsKinematic(true);
  auto& crateBox = crate.AddComponent<rj::BoxCollider>();
  crateBox.SetEnabled(false);
  rig.player->dropWhenRampEnd = crate.handle();
  // The default ramp end at z = −1000 is already behind the vehicle, so the first running step is
  // the one that drops the crate.
  PlayerRig::Run();
  rig.Launch({0, 0, 10});
  FixedSteps(1);
  EXPECT_FALSE(crateBody.isKinematic());
  EXPECT_TRUE(crateBox.enabled());
  // The cleared handle is what keeps later steps from dropping the crate again.
  EXPECT_FALSE(static_cast<bool>(rig.player->dropWhenRampEnd));
  // The crate gets a forward speed of its own, 9 against the vehicle's 10, so it falls behind.
  EXPECT_NEAR(crateBody.velocity().z, 9.0f, 1e-3f);
}

TEST_F(PlayerTest, WaitingDampsForwardSpeedEachStep) {
  LoadRig();
  PlayerRig::Run();
  rig.Launch({0, 3, 10});
  FixedSteps(1);
  GameManager::Instance().gameState = GameState::roundComplete;
  // Set again because the running step before it may have changed the speed. Two waiting steps
  // then give 10 × 0.8 × 0.8 = 6.4.
  rig.body.rb->SetVelocity({0, 3, 10});
  FixedSteps(2);
  EXPECT_NEAR(rig.velocity().z, 10 * 0.8f * 0.8f, 1e-4f);
}

// ---- Jetpack -------------------------------------------------------------------------------

// The jetpack is ready once the vehicle is past z = 0: these tests fly from z = 10.
constexpr PlayerRig::Options kFlying{.start = {0, 500, 10}};

TEST_F(PlayerTest, LastStepOfFuelBurnsToZeroThenReportsOutOfFuel) {
  LoadRig(kFlying);
  PlayerRig::Run();
  rig.Launch({0, 0, 10});
  rig.player->jetpackPower = 1000.0f;
  // Burning uses up one step length of fuel per step, so this tank lasts exactly one step. The
  // boost still counts as active in the step that empties it.
  rig.player->jetpackDuration = kFixedStep;
  Hold();
  FixedSteps(1);
  EXPECT_FLOAT_EQ(rig.player->jetpackDuration, 0.0f);
  EXPECT_TRUE(rig.player->IsBoostActive());
  // Forward thrust jetpackPower × 0.01 as an acceleration.
  EXPECT_NEAR(rig.velocity().z, 10 + 10 * kFixedStep, 1e-4f);
  EXPECT_TRUE(rig.car->boostActive);
  // Must still be set here, or finding it cleared after the next step would prove nothing.
  ASSERT_TRUE(rig.tutorial->outOfFuelHighlightAllTheRounds);
  // The key is still held, but the empty tank gives no thrust: the speed stays at about 10.133,
  // and both boost flags go off.
  FixedSteps(1);
  EXPECT_FLOAT_EQ(rig.player->jetpackDuration, 0.0f);
  EXPECT_FALSE(rig.player->IsBoostActive());
  EXPECT_FALSE(rig.car->boostActive);
  EXPECT_NEAR(rig.velocity().z, 10 + 10 * kFixedStep, 1e-4f);
  // Outside the tutorial, OUT_OF_FUEL shows the out-of-fuel hint once per round.
  EXPECT_FALSE(rig.tutorial->outOfFuelHighlightAllTheRounds);
}

TEST_F(PlayerTest, InfinityBoostRefillsTheFirstTimeTheFuelDropsToOneThousandth) {
  for (bool infinity : {true, false}) {
    SCOPED_TRACE(infinity ? "infinity boost" : "normal fuel");
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    LoadRig(kFlying);
    rig.settings->SetInfinityBoost(infinity);
    rig.jetpack->maxDuration = 10.0f;
    const float full = static_cast<float>(rig.jetpack->JetpackDuration());
    // The full tank must be clearly larger than the 0.02 set below, or a refill could not be told
    // from normal burning.
    ASSERT_GT(full, 0.1f);
    PlayerRig::Run();
    rig.Launch({0, 0, 10});
    rig.player->jetpackDuration = 0.02f;
    Hold();
    FixedSteps(1);
    EXPECT_NEAR(rig.player->jetpackDuration, 0.02f - kFixedStep, 1e-6f);  // 0.0067: above the refill line
    FixedSteps(1);
    if (infinity) {
      EXPECT_FLOAT_EQ(rig.player->jetpackDuration, full);
    } else {
      // The second burn overshoots to 0.02 − 2 × 0.0133 ≈ −0.0067. That negative value stands for
      // one step, and the next step sets it to 0.
      EXPECT_NEAR(rig.player->jetpackDuration, 0.02f - 2 * kFixedStep, 1e-6f);
      FixedSteps(1);
      EXPECT_FLOAT_EQ(rig.player->jetpackDuration, 0.0f);
    }
    Release();
  }
}

TEST_F(PlayerTest, UpThrustFollowsTheUpForceState) {
  struct Case {
    UpForce state;
    bool setting;
    bool pushesUp;
  };
  // DEV follows the setting, while ENABLED and DISABLED override it; the last two rows therefore
  // use the opposite setting.
  const Case cases[] = {{UpForce::DEV, false, false},
                        {UpForce::DEV, true, true},
                        {UpForce::ENABLED, false, true},
                        {UpForce::DISABLED, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state) << ", setting " << c.setting);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    LoadRig(kFlying);
    rig.settings->SetUpBoostForce(c.setting);
    PlayerRig::Run();
    rig.Launch({0, 0, 10});
    rig.player->jetpackPower = 2000.0f;
    rig.player->jetpackDuration = 1.0f;
    rig.player->upForceEnabled = c.state;
    rig.player->upForcePercent = 0.5f;
    Hold();
    FixedSteps(1);
    // The thrust is 2000 × 0.01 × 0.5 = 10 as an acceleration, so one step adds 0.133 upwards.
    // Gravity takes 0.8 in the same step, so the vehicle still sinks, only more slowly.
    const float up = c.pushesUp ? 2000.0f * 0.01f * 0.5f * kFixedStep : 0.0f;
    EXPECT_NEAR(rig.velocity().y, -kG * kFixedStep + up, 1e-4f);
    Release();
  }
}

TEST_F(PlayerTest, UpdateValuesCopiesTheUpgrades) {
  LoadRig();
  // Changed on the upgrades after loading, so it takes the explicit UpdateValues call to carry
  // them into Player, which keeps its own copies.
  rig.jetpack->upForce = UpForce::ENABLED;
  rig.jetpack->upForcePercent = 0.25f;
  rig.ramp->gravityAmplifier = 3.0f;
  rig.player->UpdateValues();
  EXPECT_FLOAT_EQ(rig.player->rampSpeed, rig.ramp->RampSpeed());
  EXPECT_FLOAT_EQ(rig.player->jetpackPower, static_cast<float>(rig.jetpack->JetpackPower()));
  EXPECT_FLOAT_EQ(rig.player->jetpackDuration, static_cast<float>(rig.jetpack->JetpackDuration()));
  EXPECT_EQ(rig.player->upForceEnabled, UpForce::ENABLED);
  EXPECT_FLOAT_EQ(rig.player->upForcePercent, 0.25f);
  EXPECT_FLOAT_EQ(rig.player->gravityAmplifier, 3.0f);
}

TEST_F(PlayerTest, DragFollowsTheSetting) {
  LoadRig();
  rig.settings->SetDragValue(0.4f);
  // No step runs in between, so the setter itself has to pass the new drag on to the body.
  EXPECT_FLOAT_EQ(rig.body.rb->drag(), 0.4f);
}

// ---- Glider --------------------------------------------------------------------------------

TEST_F(PlayerTest, GliderOpensAtTheFirstBurnPastTheRampEndOnly) {
  CustomizationManager* custom = nullptr;
  LoadRig({.rampEndZ = 2.0f});
  custom = &CustomizationManager::Instance();
  custom->allowBoostOnRamp = true;  // the jetpack is ready on the ramp already
  custom->distanceUntilBoost = 0.0f;
  PlayerRig::Run();
  rig.Launch({0, 0, 30});
  rig.player->jetpackDuration = 5.0f;
  Hold();
  // At 30 units per second a step covers about 0.4, so two steps reach z = 0.8, short of the end
  // at 2.
  FixedSteps(2);  // on the ramp: burning, glider closed
  EXPECT_LT(rig.body.root->transform().position().z, 2.0f);
  EXPECT_TRUE(rig.player->IsBoostActive());
  EXPECT_FALSE(rig.player->isGliderOpen);
  EXPECT_FALSE(characterTriggered("OpenGlider"));
  // Ten steps in all reach about z = 4. The key was never released, so a burn begun on the ramp
  // opens the glider once the end is passed, without a new press.
  FixedSteps(8);  // past the ramp's end
  EXPECT_TRUE(rig.player->isGliderOpen);
  EXPECT_TRUE(characterTriggered("OpenGlider"));
  EXPECT_EQ(rig.car->mCurrentStatus, GliderStatus::OPEN);
}

TEST_F(PlayerTest, GliderStaysClosedAfterLanding) {
  LoadRig(kFlying);
  PlayerRig::Run();
  rig.Launch({0, 0, 10});
  rig.player->jetpackDuration = 5.0f;
  // Set by hand, since the vehicle is still high in the air. The burn goes on as usual; only the
  // glider has to stay shut.
  rig.player->isGrouded = true;
  Hold();
  FixedSteps(3);
  EXPECT_TRUE(rig.player->IsBoostActive());
  EXPECT_FALSE(rig.player->isGliderOpen);
}

// ---- Flight -------------------------------------------------------------------------------

TEST_F(PlayerTest, PitchCorrectionTurnsTowardsASlightlyNoseUpPose) {
  struct Case {
    const char* why;
    bool lockRotation;
    float spin;
    float expected;
  };
  // From the target (up × 0.85 − forward × 0.15) to a level up axis is −10.008° about the left axis.
  const float correction = -std::atan2(0.15f, 0.85f);
  // The correction is the error angle itself, about −0.175, used as a rate in radians per second
  // and not divided by the step. It replaces the spin of 1 instead of adding to it.
  const Case cases[] = {{"spinning: rate set to the error", true, 1.0f, correction},
                        {"locking off: the spin is kept", false, 1.0f, 1.0f},
                        {"a spin of 0.01 is left alone", true, 0.01f, 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    LoadRig();
    PlayerRig::Run();
    rig.Launch({0, 0, 10});
    rig.body.rb->SetAngularVelocity({c.spin, 0, 0});
    rig.player->lockRotation = c.lockRotation;
    // Without this, drag would slow the spin of 1 that the second case expects to find unchanged.
    rig.body.rb->SetAngularDrag(0.0f);
    FixedSteps(1);
    EXPECT_NEAR(rig.body.rb->angularVelocity().x, c.expected, 2e-3f);
  }
}

TEST_F(PlayerTest, StoppingAtTheTopOfTheArcEndsTheRound) {
  LoadRig();
  PlayerRig::Run();
  // A speed of 0.05 is below the 0.1 that counts as rest, and the default ramp end lies far
  // behind. The round therefore ends in this step, although the vehicle hangs 500 units up and is
  // about to fall.
  rig.Launch({0, 0.05f, 0});
  FixedSteps(1);
  EXPECT_EQ(rig.state(), GameState::roundComplete);
}

TEST_F(PlayerTest, BurnsAndRollsDoNotEndTheRoundOnTheRamp) {
  LoadRig({.rampEndZ = 1000.0f});
  PlayerRig::Run();
  FixedSteps(3);  // starts from rest on the ramp: the speed rule applies past the ramp's end only
  EXPECT_EQ(rig.state(), GameState::started);
}

TEST_F(PlayerTest, AVehicleStuckAtRestOnTheRampEndsItsRoundAfterAShortWait) {
  // Resting on the ramp (no push, chassis on the ground): the speed rule past the ramp's end
  // never applies here, so only the wait at rest can end the round.
  LoadRig({.rampEndZ = 1000.0f, .start = {0, 0.2f, 0}, .ground = true, .wheelColliders = false});
  PlayerRig::Run();
  rig.player->rampSpeed = 0.0f;
  // The two runs bracket the wait: the round must still be going after 1.5 s and be over by about
  // 2.2 s. The casts round down to whole steps, which shortens each run by less than one step.
  FixedSteps(static_cast<int>(1.5f / round_test::kFixedStep));
  EXPECT_EQ(rig.state(), GameState::started);
  FixedSteps(static_cast<int>(0.7f / round_test::kFixedStep));
  EXPECT_EQ(rig.state(), GameState::roundComplete);
}

// ---- Ground braking ------------------------------------------------------------------------

TEST_F(PlayerTest, GroundBrakingNumbers) {
  struct Case {
    const char* why;
    float vz;
    bool held;
    float fuel;
    float expected;
  };
  // In the second case, taking off the full 0.133 would turn a speed of 0.1 backwards; scaling
  // gives 0.095 and keeps the direction.
  const Case cases[] = {
      {"b = 10 × 0.0133 = 0.133 off a speed of 5", 5.0f, false, 1.0f, 4.867f},
      {"below b the speed is scaled by 0.95", 0.1f, false, 1.0f, 0.095f},
      {"holding with fuel left suppresses the brakes", 5.0f, true, 1.0f, 5.0f},
      {"holding on an empty tank still brakes", 5.0f, true, 0.0f, 4.867f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    // Hovering 8 units over the ground: the probe finds it, the wheels do not reach it.
    LoadRig({.start = {0, 8, 0}, .wheelVehicle = true, .ground = true});
    PlayerRig::Run();
    rig.Launch({0, -1, c.vz});
    FixedSteps(2);  // the controller is switched on and measures its speed
    // Set by hand, because a hovering vehicle never touches the ground and the brakes are meant
    // for after a landing.
    rig.player->isGrouded = true;
    // With no power, holding the key adds no thrust, so a change in forward speed can come only
    // from the brakes.
    rig.player->jetpackPower = 0.0f;
    rig.player->jetpackDuration = c.fuel;
    // Restores the starting speed after the two preparing steps, so that the expected value covers
    // exactly one step of braking.
    rig.body.rb->SetVelocity({0, -1, c.vz});
    if (c.held) Hold();
    FixedSteps(1);
    EXPECT_NEAR(rig.velocity().z, c.expected, 1e-4f);
    // The unbraked case repeats the same literal for both speeds, so the exact comparison is
    // reliable.
    const bool braked = c.expected != c.vz;
    EXPECT_EQ(rig.wheels->Handbrake(), braked);
    EXPECT_EQ(rig.wheels->useBreakes, braked ? 1.0f : 0.0f);
    Release();
  }
}

// ---- Landing -------------------------------------------------------------------------------

class LandingTest : public PlayerTest {
 protected:
  // A vehicle 3 units over the ground, coasting forward past the ramp's end;
  // a trigger slab tagged "Ground" lies on the ground.
  void LoadLanding(float referenceZ = -50.0f, float rampEndZ = -50.0f) {
    // With the defaults, both the ramp's end and the score's reference lie at z = −50, behind the
    // start at z = 10, so a touch of the ground counts as a landing. Tests move one of them ahead
    // to rule that out.
    LoadRig({.rampEndZ = rampEndZ,
             .referenceZ = referenceZ,
             .start = {0, 3, 10},
             .wheelVehicle = true,
             .ground = true,
             .slabHeight = 0.5f});
    rig.settings->SetVibrate(true);
    CustomizationManager::Instance().LandingVibration = rj::HapticTypes::HeavyImpact;
    PlayerRig::Run();
    rig.Launch({0, 0, 6});
  }
  // Looks through the whole log, so a test that loads the scene more than once has to clear the
  // log in between.
  static bool Played(rj::HapticTypes type) {
    for (const rj::HapticPlay& p : rj::Haptics::PlayLog())
      if (p.type == type) return true;
    return false;
  }
};

TEST_F(LandingTest, LandingPastTheReferenceStartsTheScoreThenBrakingEndsTheRound) {
  LoadLanding();
  int steps = 0;
  // Falling 3 units at 60 takes about 0.32 s, some 24 steps; the limit of 200 only keeps a failing
  // test from looping forever.
  while (!rig.player->isGrouded && steps < 200) {
    FixedSteps(1);
    ++steps;
  }
  ASSERT_TRUE(rig.player->isGrouded) << "never landed";
  EXPECT_TRUE(rig.score->displayScore);
  EXPECT_TRUE(Played(rj::HapticTypes::HeavyImpact));
  EXPECT_EQ(rig.state(), GameState::started);
  // The counter goes on from the landing loop, so 1500 is the limit for fall and braking together,
  // about 20 s.
  while (rig.state() == GameState::started && steps < 1500) {
    FixedSteps(1);
    ++steps;
  }
  EXPECT_EQ(rig.state(), GameState::roundComplete) << "still rolling after " << steps << " steps";
  // Ended by one of the two rest rules: wheel speed below 0.001 km/h or body speed below 0.1.
  EXPECT_TRUE(rig.wheels->Speed() < 0.001f || rig.velocity().magnitude() < 0.1f)
      << rig.wheels->Speed() << " km/h, " << rig.velocity().magnitude() << " m/s";
  // Without the ragdoll setting the rider stays on.
  EXPECT_EQ(rig.character->transform().parent(), &rig.body.root->transform());
}

TEST_F(LandingTest, TouchingSolidGroundLandsToo) {
  // There is no trigger slab and there are no wheels here, so the landing has to come from the
  // chassis hitting the solid ground.
  LoadRig({.rampEndZ = -50.0f, .referenceZ = -50.0f, .start = {0, 3, 10}, .ground = true, .wheelColliders = false});
  PlayerRig::Run();
  rig.Launch({0, 0, 6});
  FixedSteps(60);
  EXPECT_TRUE(rig.player->isGrouded);
  EXPECT_TRUE(rig.score->displayScore);
}

TEST_F(LandingTest, LandingBehindTheReferenceOrOnTheRampIsNotCounted) {
  // The vehicle starts at z = 10, between −50 and 50, so each case fails exactly one of the two
  // position conditions while meeting the other.
  for (auto [reference, rampEnd, why] : {std::tuple{50.0f, -50.0f, "behind the score's reference point"},
                                          std::tuple{-50.0f, 50.0f, "still before the ramp's end"}}) {
    SCOPED_TRACE(why);
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rig = {};
    rj::Haptics::ClearLog();
    LoadLanding(reference, rampEnd);
    // At 0.8 s this is well over the 0.32 s of the fall, so the vehicle has reached the ground and
    // the flags stay off because of its position.
    FixedSteps(60);
    EXPECT_FALSE(rig.player->isGrouded);
    EXPECT_FALSE(rig.score->displayScore);
    EXPECT_FALSE(Played(rj::HapticTypes::HeavyImpact));
  }
}

TEST_F(LandingTest, CrashLandingThrowsTheRider) {
  LoadLanding();
  rj::GameObject& hips = rj::GameObject::Create("Hips", &rig.character->transform());
  hips.AddComponent<CameraTarget>();
  hips.AddComponent<rj::Rigidbody>().SetIsKinematic(true);
  RagdollForce& push = hips.AddComponent<RagdollForce>();
  rig.settings->SetRagdoll(true);
  rig.player->jetpackDuration = 1.0f;
  Hold();
  // An open glider is the starting point of this crash; the landing then has to close it again.
  FixedSteps(3);  // a burn past the ramp's end opens the glider
  Release();
  ASSERT_TRUE(rig.player->isGliderOpen);
  rj::GameObject& limb = rj::GameObject::Create("Limb", &rig.character->transform());
  auto& limbCollider = limb.AddComponent<rj::SphereCollider>();
  // Starts disabled, so that finding it enabled later shows that the crash switched it on.
  limbCollider.SetEnabled(false);
  int steps = 0;
  while (!rig.player->isGrouded && steps < 200) {
    FixedSteps(1);
    ++steps;
  }
  ASSERT_TRUE(rig.player->isGrouded);
  EXPECT_EQ(rig.character->transform().parent(), nullptr);
  // The rider sat at a height of about 3.8 at most, and the loop stops in the step that lands, so
  // a height above 20 can come only from the throw.
  EXPECT_GT(rig.character->transform().position().y, 20.0f);
  EXPECT_TRUE(limbCollider.enabled());
  EXPECT_FALSE(rig.characterAnimator->enabled());
  EXPECT_EQ(rig.car->mCurrentStatus, GliderStatus::CLOSED);
  EXPECT_GT(push.timer, 0.0f);  // the push on the rider's camera target started
}

// ---- End-of-ramp grade ---------------------------------------------------------------------

TEST_F(PlayerTest, FirstBurnNearTheRampEndTakesTheGradeOnce) {
  // The start is 1 unit past the ramp's end. The kick step at 40 adds about 0.53, so the burn
  // begins some 1.5 units away, inside the perfect distance of 3.
  LoadRig({.rampEndZ = 9.0f, .start = {0, 500, 10}});
  SetOnboarding(OnboardingType::PERFECT_END_OF_RAMP);
  EndOfRamp& grade = rj::GameObject::Create("EndOfRamp").AddComponent<EndOfRamp>();
  grade.perfectDistance = 3.0f;
  grade.greatDistance = 6.0f;
  grade.perfectMultiplier = 1.5f;
  grade.StartMarkCheck();
  PlayerRig::Run();
  FixedSteps(1);  // the start kick: (0, 0, 40)
  rig.player->jetpackDuration = 1.0f;
  // With no thrust, only the grade can change the forward speed: 40 × 1.5 = 60.
  rig.player->jetpackPower = 0.0f;
  const rj::Vector3 before = rig.velocity();
  Hold();
  FixedSteps(1);
  EXPECT_TRUE(grade.endRampBoostApplied);
  EXPECT_NEAR(rig.velocity().z, before.z * 1.5f, 1e-3f);
  const rj::Vector3 after = rig.velocity();
  // The key is still held. A grade applied on every burning step would raise the speed to 90 here;
  // it has to stay at 60.
  FixedSteps(1);
  EXPECT_NEAR(rig.velocity().z, after.z, 1e-3f);
}

}  // namespace
