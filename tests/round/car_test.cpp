/*
 * Checks how a Car scales its glider up and down over time and switches its boost effects. Each
 * test calls LoadCar first, which builds a small scene, runs its first frame and fills the
 * fixture's pointers. After that the tests call the car directly and step frames of a fixed
 * length, so the glider's scale can be compared with an exact fraction of its full size.
 */
#include "round/car.h"

#include <gtest/gtest.h>

#include "round_fixture.h"

namespace {

using round_test::RoundTest;

// An eighth of a second has an exact binary form, so eight frames add up to 1 s with no rounding
// drift.
constexpr double kExactFrame = 0.125;

class CarTest : public RoundTest {
 protected:
  // These pointers are null until LoadCar has run; the objects belong to the loaded scene.
  Car* car = nullptr;
  rj::GameObject* glider = nullptr;
  rj::ParticleSystem* boost = nullptr;
  rj::TrailRenderer* trail = nullptr;

  // The first frame also lasts kExactFrame, because OpenGlider and CloseGlider take their first
  // step at once with the length of the frame before.
  void LoadCar() {
    Load(
        [&](rj::Scene& s) {
          rj::GameObject& root = s.CreateObject("Soapbox");
          car = &root.AddComponent<Car>();
          glider = &s.CreateObject("Glider", &root.transform());
          // A full scale other than 1 shows that growth aims at the glider's own scale and not at
          // a fixed one.
          glider->transform().SetLocalScale({2, 2, 2});
          glider->SetActive(false);
          car->glider = glider->handle();
          // Growing takes 1 s, or eight steps, and shrinking 0.5 s, or four steps.
          car->scaleUpDelay = 1.0f;
          car->scaleDownDelay = 0.5f;
          rj::GameObject& fx = s.CreateObject("Boost", &root.transform());
          boost = &fx.AddComponent<rj::ParticleSystem>();
          trail = &fx.AddComponent<rj::TrailRenderer>();
          car->boostParticles = {rj::MakeHandle(boost)};
          car->boostTrails = {rj::MakeHandle(trail)};
        },
        kExactFrame);
  }
  float gliderScale() const { return glider->transform().localScale().x; }
};

TEST_F(CarTest, StartsWithTheGliderHiddenAndTheBoostOff) {
  LoadCar();
  // The scene creates the glider inactive, so the car has activated it during the first frame. It
  // is hidden by scale 0 alone, after its full scale was stored in initialScale.
  EXPECT_TRUE(glider->activeSelf());
  EXPECT_EQ(car->initialScale, (rj::Vector3{2, 2, 2}));
  EXPECT_FLOAT_EQ(gliderScale(), 0.0f);
  EXPECT_EQ(car->mCurrentStatus, GliderStatus::CLOSED);
  EXPECT_FALSE(boost->isEmitting());
  EXPECT_FALSE(trail->enabled());
}

TEST_F(CarTest, GliderGrowsLinearlyToItsFullScale) {
  LoadCar();
  car->OpenGlider();  // first step runs at once with the last frame's 0.125 s
  EXPECT_FLOAT_EQ(gliderScale(), 2.0f * 0.125f);
  Frames(3, kExactFrame);
  // The step at the call and three frames make 4 * 0.125 = 0.5 s, half of the growing time.
  EXPECT_FLOAT_EQ(gliderScale(), 2.0f * 0.5f);
  // More frames than the growth needs, so this also shows that the scale stops at its full value.
  Frames(10, kExactFrame);
  EXPECT_FLOAT_EQ(gliderScale(), 2.0f);
  EXPECT_EQ(car->mCurrentStatus, GliderStatus::OPEN);
}

TEST_F(CarTest, ClosingMidGrowthShrinksFromTheCurrentSizeAndOnlyShrinks) {
  LoadCar();
  car->OpenGlider();
  Frames(3, kExactFrame);  // half grown: 1.0
  car->CloseGlider();      // shrink from 1.0 towards 0 over 0.5 s; first step at once
  // One step is 0.125 / 0.5 = a quarter of the shrinking time, which leaves 0.75 of the size at
  // the call.
  EXPECT_FLOAT_EQ(gliderScale(), 1.0f * (1.0f - 0.25f));
  float previous = gliderScale();
  // Three more frames finish the shrinking; the others would reveal a grow routine that was still
  // running.
  for (int i = 0; i < 6; ++i) {
    Frames(1, kExactFrame);
    EXPECT_LE(gliderScale(), previous) << "the grow routine must be stopped, frame " << i;
    previous = gliderScale();
  }
  EXPECT_FLOAT_EQ(gliderScale(), 0.0f);
  EXPECT_EQ(car->mCurrentStatus, GliderStatus::CLOSED);
}

TEST_F(CarTest, RepeatedOpenAndCloseCallsAreNoOps) {
  LoadCar();
  car->OpenGlider();
  Frames(2, kExactFrame);
  const float grown = gliderScale();
  car->OpenGlider();  // must not restart the routine from the current scale
  Frames(1, kExactFrame);
  // The call and two frames gave 0.375 s, and this frame makes 0.5 s. A restarted routine would be
  // at another scale.
  EXPECT_FLOAT_EQ(gliderScale(), 2.0f * 0.5f);
  EXPECT_GT(gliderScale(), grown);
  car->CloseGlider();
  car->CloseGlider();
  Frames(10, kExactFrame);
  EXPECT_FLOAT_EQ(gliderScale(), 0.0f);
}

TEST_F(CarTest, FittingTheGliderTwiceMultipliesItsFullScaleTwice) {
  LoadCar();
  rj::GameObject& marker = rj::GameObject::Create("GliderPosition");
  marker.transform().SetPosition({1, 5, 2});
  marker.transform().SetLocalScale({1.5f, 9, 9});  // only x counts
  car->SetGliderPosition(&marker.transform());
  car->SetGliderPosition(&marker.transform());
  // Each call multiplies the stored scale by the marker's x: 2 * 1.5 * 1.5 = 4.5 on all axes.
  // Fitting is therefore not idempotent, and an extra call enlarges the glider.
  EXPECT_EQ(car->initialScale, (rj::Vector3{4.5f, 4.5f, 4.5f}));
  EXPECT_EQ(glider->transform().position(), (rj::Vector3{1, 5, 2}));
  car->OpenGlider();
  Frames(10, kExactFrame);
  EXPECT_FLOAT_EQ(gliderScale(), 4.5f);
}

TEST_F(CarTest, BoostParticlesToggleOnlyOnAChange) {
  LoadCar();
  car->ActivateBoostParticles();
  EXPECT_TRUE(boost->isEmitting());
  EXPECT_TRUE(trail->enabled());
  car->DectivateBoostParticles();
  EXPECT_FALSE(boost->isEmitting());
  EXPECT_FALSE(trail->enabled());
  // A deactivation while off leaves a system someone else started alone.
  boost->Play();
  // The car was last told to switch the boost off, so this call is no change for it, even though
  // the particle system is running.
  car->DectivateBoostParticles();
  EXPECT_TRUE(boost->isEmitting());
}

}  // namespace
