#include "round/sling_shot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/game_manager.h"
#include "economy/upgrades_manager.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "round/car_selector.h"
#include "round_fixture.h"

namespace {

using round_test::RoundTest;

// A frame length that is exact in binary, so timers land on round values.
constexpr double kExactFrame = 0.125;
constexpr float kMoveBackSpeed = 8.0f;

// The scene: a vehicle at z = startZ, a slingshot whose band points 1 and 2
// start at the vehicle (world-space line, so dz = 0), and a ramp upgrade.
struct SlingScene {
  rj::GameObject* vehicle = nullptr;
  SlingShot* sling = nullptr;
  RampUpgrade* ramp = nullptr;
  rj::GameObject* holder = nullptr;

  void Build(rj::Scene& s, float startZ, float moveBackPerLevel, int level) {
    vehicle = &s.CreateObject("Vehicle");
    vehicle->transform().SetPosition({0, 1, startZ});
    s.CreateObject("CarSelector").AddComponent<CarSelector>().cars = {vehicle->handle()};

    rj::GameObject& upgrades = s.CreateObject("Upgrades");
    ramp = &upgrades.AddComponent<RampUpgrade>();
    ramp->moveBackPerLevel = moveBackPerLevel;
    ramp->upgradeCount = level;
    upgrades.AddComponent<UpgradesManager>().rampUpgrade = rj::MakeHandle(ramp);

    rj::GameObject& root = s.CreateObject("SlingShot");
    sling = &root.AddComponent<SlingShot>();
    sling->moveBackSpeed = kMoveBackSpeed;
    rj::GameObject& band = s.CreateObject("Band", &root.transform());
    band.AddComponent<rj::LineRenderer>().SetPositions(
        {{-3, 1, 0}, {-1, 1, startZ}, {1, 1, startZ}, {3, 1, 0}});
    rj::GameObject& back = s.CreateObject("Back", &root.transform());
    back.transform().SetLocalPosition({0, 2, 0});
    sling->backpart = back.handle();
    holder = &s.CreateObject("Characters", &root.transform());
    sling->characterContainer = holder->handle();
  }
  float carZ() const { return vehicle->transform().position().z; }
  float bandZ() const { return sling->slign->GetPosition(1).z; }
};

class SlingShotTest : public RoundTest {
 protected:
  SlingScene scene;
  void LoadSling(float startZ, float moveBackPerLevel, int level) {
    Load([&](rj::Scene& s) { scene.Build(s, startZ, moveBackPerLevel, level); }, kExactFrame);
  }
};

TEST_F(SlingShotTest, SetsUpTheBandAtStart) {
  LoadSling(-2.0f, 1.0f, 0);
  EXPECT_FLOAT_EQ(scene.sling->slign->startWidth(), 2.0f);
  EXPECT_FLOAT_EQ(scene.sling->slign->endWidth(), 2.0f);
  EXPECT_FLOAT_EQ(scene.sling->dz, 0.0f);
  EXPECT_FLOAT_EQ(scene.sling->startCarPos, -2.0f);
  // The back part and the character holder take the band's z, keeping their x and y.
  EXPECT_EQ(scene.sling->backpart->transform().localPosition(), (rj::Vector3{0, 2, -2}));
  EXPECT_EQ(scene.holder->transform().localPosition(), (rj::Vector3{0, 2, -2}));
}

struct PullBackCase {
  const char* why;
  float moveBackPerLevel;
  int level;
  float target;
};

class PullBackTargets : public SlingShotTest, public ::testing::WithParamInterface<PullBackCase> {};

TEST_P(PullBackTargets, StopsWithinOneStepBehindTheTarget) {
  const PullBackCase& c = GetParam();
  LoadSling(-2.0f, c.moveBackPerLevel, c.level);
  EXPECT_FLOAT_EQ(scene.sling->targetDistance, c.target) << c.why;
  Frames(40, kExactFrame);
  const float step = kMoveBackSpeed * static_cast<float>(kExactFrame);
  EXPECT_LE(scene.carZ(), c.target) << c.why;
  EXPECT_GT(scene.carZ(), c.target - step - 1e-4f) << c.why;
  // The band follows the vehicle while it waits.
  EXPECT_FLOAT_EQ(scene.bandZ(), scene.carZ()) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PullBackTargets,
    ::testing::Values(PullBackCase{"level 0: the target is the start, nothing moves", 1.5f, 0, -2.0f},
                      PullBackCase{"one level of 1.5", 1.5f, 1, -3.5f},
                      PullBackCase{"four levels of 1.5, overshoot by less than a step", 1.5f, 4, -8.0f}));

TEST_F(SlingShotTest, LevelZeroNeverMovesTheVehicle) {
  LoadSling(-2.0f, 1.5f, 0);
  Frames(5, kExactFrame);
  EXPECT_FLOAT_EQ(scene.carZ(), -2.0f);
}

struct PurchaseCase {
  const char* why;
  float moveBackPerLevel;
  bool moves;
};

class SmallPurchases : public SlingShotTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(SmallPurchases, OnlyAStepAboveOneTenthMovesTheVehicle) {
  const PurchaseCase& c = GetParam();
  LoadSling(0.0f, c.moveBackPerLevel, 0);
  scene.ramp->upgradeCount = 1;
  scene.sling->UpdateDistance();
  Frames(10, kExactFrame);
  if (c.moves) {
    EXPECT_LT(scene.carZ(), 0.0f) << c.why;
    EXPECT_FLOAT_EQ(scene.sling->targetDistance, -c.moveBackPerLevel) << c.why;
  } else {
    EXPECT_FLOAT_EQ(scene.carZ(), 0.0f) << c.why;
    EXPECT_FLOAT_EQ(scene.sling->targetDistance, 0.0f) << c.why;
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, SmallPurchases,
                         ::testing::Values(PurchaseCase{"a step of 0.05 is ignored", 0.05f, false},
                                           PurchaseCase{"a step of exactly 0.1 is ignored", 0.1f, false},
                                           PurchaseCase{"a step of 0.2 moves", 0.2f, true}));

TEST_F(SlingShotTest, TwoQuickPurchasesMoveAtTheSameSpeedToTheNewestTarget) {
  LoadSling(-2.0f, 3.0f, 0);
  const float step = kMoveBackSpeed * static_cast<float>(kExactFrame);
  scene.ramp->upgradeCount = 1;
  scene.sling->UpdateDistance();  // one step taken at once
  Frames(1, kExactFrame);
  scene.ramp->upgradeCount = 2;
  scene.sling->UpdateDistance();  // restarts: again one step at once, not two routines
  EXPECT_FLOAT_EQ(scene.carZ(), -2.0f - 3 * step);
  float previous = scene.carZ();
  for (int i = 0; i < 3; ++i) {
    Frames(1, kExactFrame);
    EXPECT_NEAR(previous - scene.carZ(), step, 1e-4f) << "frame " << i;
    previous = scene.carZ();
  }
  Frames(20, kExactFrame);
  EXPECT_LE(scene.carZ(), -8.0f);
  EXPECT_GT(scene.carZ(), -8.0f - step - 1e-4f);
}

TEST_F(SlingShotTest, PullBackStopsWhenTheRoundStarts) {
  // The vehicle now belongs to the round: pulling on would hold it against the ramp push.
  LoadSling(-2.0f, 3.0f, 2);
  const float pulled = scene.carZ();
  ASSERT_LT(pulled, -2.0f);
  GameManager::Instance().gameState = GameState::started;
  Frames(5, kExactFrame);
  EXPECT_FLOAT_EQ(scene.carZ(), pulled);
}

// A ramp rising backwards (height −0.4 z, slope 20°) under a vehicle whose rigid body waits for
// its run as the vehicle's does: x and z frozen.
TEST_F(SlingShotTest, HoldsTheWaitingVehicleSeatedAndLetsGoFromTheFullStretch) {
  rj::Rigidbody* body = nullptr;
  Load(
      [&](rj::Scene& s) {
        scene.Build(s, -2.0f, 3.0f, 2);  // target −8, a step of 1 a frame
        body = &scene.vehicle->AddComponent<rj::Rigidbody>();
        body->SetConstraints(rj::RigidbodyConstraints::FreezePositionX | rj::RigidbodyConstraints::FreezePositionZ);
        scene.sling->seatHeight = 0.9f;
        scene.sling->rampSurfaceAt = [](float z) { return SlingShot::RampSurface{-0.4f * z, 20.0f}; };
      },
      kExactFrame);
  const auto expectSeatedAt = [&](float z, float gravityDrop, const char* why) {
    EXPECT_FLOAT_EQ(scene.carZ(), z) << why;
    EXPECT_NEAR(body->position().y, -0.4f * z + 0.9f, gravityDrop) << why;
    EXPECT_NEAR(scene.vehicle->transform().eulerAngles().x, 20.0f, 0.01f) << why;
    EXPECT_LT(body->velocity().magnitude(), 0.2f) << why;
  };
  Frames(2, kExactFrame);
  ASSERT_GT(scene.carZ(), -8.0f) << "still pulling back";
  EXPECT_NEAR(scene.vehicle->transform().eulerAngles().x, 20.0f, 0.01f) << "seated while pulled back";
  EXPECT_LT(body->velocity().magnitude(), 0.2f) << "held at rest while pulled back";

  scene.sling->LetGo();  // the round starts mid pull-back
  expectSeatedAt(-8.0f, 0.0f, "the band lets go from its full stretch");
  GameManager::Instance().gameState = GameState::started;
  Frames(10, kExactFrame);
  expectSeatedAt(-8.0f, 0.01f, "held through the countdown (one step of gravity since)");

  // The run begins: the vehicle frees its z and is its own from here on.
  body->SetConstraints(rj::RigidbodyConstraints::FreezePositionX);
  body->SetPosition({0, 20, -5});
  Frames(1, kExactFrame);
  EXPECT_FLOAT_EQ(scene.carZ(), -5.0f);
  EXPECT_NEAR(body->position().y, 20.0f, 0.2f) << "falling freely, not put back on the ramp";
  EXPECT_LT(body->position().y, 20.0f);
}

TEST_F(SlingShotTest, SwingEnvelopeFallsLinearlyToZeroOverTheDuration) {
  LoadSling(-2.0f, 0.0f, 0);
  // sin(t × π/5) peaks at 2.5 s, so the band's z there is the envelope itself.
  scene.sling->bounceSpeed = rj::Mathf::PI / 5.0f;
  scene.vehicle->transform().SetPosition({0, 1, 0.5f});
  Frames(1, kExactFrame);  // release frame: the swing's first step runs at once
  ASSERT_TRUE(scene.sling->isBouncing);
  EXPECT_FLOAT_EQ(scene.sling->bounceTimer, 0.125f);
  Frames(19, kExactFrame);
  EXPECT_FLOAT_EQ(scene.sling->bounceTimer, 2.5f);
  EXPECT_NEAR(scene.bandZ(), 5.0f, 1e-4f);
  EXPECT_NEAR(scene.sling->backpart->transform().localPosition().z, 5.0f, 1e-4f);
  // The character holder stopped following at the release.
  EXPECT_FLOAT_EQ(scene.holder->transform().localPosition().z, -2.0f);

  Frames(30, kExactFrame);
  // The swing ended at 5 s and the band keeps the last position it reached (4.875 s).
  const float last = 10.0f * std::sin(4.875f * rj::Mathf::PI / 5.0f) * (1.0f - 4.875f / 5.0f);
  EXPECT_FLOAT_EQ(scene.sling->bounceTimer, 5.0f);
  EXPECT_NEAR(scene.bandZ(), last, 1e-4f);
}

TEST_F(SlingShotTest, BandIsReleasedOncePerScene) {
  LoadSling(-2.0f, 0.0f, 0);
  scene.vehicle->transform().SetPosition({0, 1, 0.5f});
  Frames(50, kExactFrame);  // swing over
  const float rested = scene.bandZ();
  scene.vehicle->transform().SetPosition({0, 1, -4.0f});
  Frames(3, kExactFrame);
  EXPECT_TRUE(scene.sling->isBouncing);
  EXPECT_FLOAT_EQ(scene.bandZ(), rested);
  EXPECT_FLOAT_EQ(scene.sling->bounceTimer, 5.0f);
}

TEST_F(SlingShotTest, ReleasedCharactersFallAndKeepTheirWorldPose) {
  rj::GameObject* a = nullptr;
  rj::GameObject* b = nullptr;
  Load([&](rj::Scene& s) {
    scene.Build(s, -2.0f, 0.0f, 0);
    a = &s.CreateObject("A", &scene.holder->transform());
    a->AddComponent<rj::Animator>();
    a->transform().SetLocalPosition({1, 0, 0});
    b = &s.CreateObject("B", &scene.holder->transform());
    b->AddComponent<rj::Animator>();
  });
  const rj::Vector3 worldA = a->transform().position();
  scene.sling->ReleaseCharacters();
  for (rj::GameObject* g : {a, b}) {
    EXPECT_EQ(g->transform().parent(), nullptr);
    EXPECT_TRUE(g->GetComponent<rj::Animator>()->IsTriggerSet("fall"));
  }
  EXPECT_EQ(a->transform().position(), worldA);
  EXPECT_EQ(scene.holder->transform().childCount(), 0);
}

}  // namespace
