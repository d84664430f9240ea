/*
 * Drives a bare vehicle object along z past four marks and checks which countdown steps EndOfRamp
 * makes the overlay show, then how it grades a burn near the ramp's end. LoadMarks builds the
 * scene and starts the mark check; DriveTo moves the vehicle, runs one frame and collects new
 * steps in shown. The grading test skips the driving and calls ComputeBoost directly, twice per
 * fresh scene.
 */
#include "round/end_of_ramp.h"

#include <gtest/gtest.h>

#include <vector>

#include "round/car_selector.h"
#include "round/gameplay_menu.h"
#include "round_fixture.h"

namespace {

using round_test::RoundTest;
using Step = GameplayMenu::CountdownStep;

// Marks three, two, one and tap at z = 10, 20, 30, 40 along the vehicle's path.
class EndOfRampTest : public RoundTest {
 protected:
  EndOfRamp* grade = nullptr;
  GameplayMenu* menu = nullptr;
  rj::GameObject* vehicle = nullptr;
  // Steps in order of appearance; NONE and repeats of the last entry are not recorded.
  std::vector<Step> shown;

  void LoadMarks() {
    Load([&](rj::Scene& s) {
      vehicle = &s.CreateObject("Vehicle");
      s.CreateObject("CarSelector").AddComponent<CarSelector>().cars = {vehicle->handle()};
      menu = &s.CreateObject("Overlay").AddComponent<GameplayMenu>();
      grade = &s.CreateObject("EndOfRamp").AddComponent<EndOfRamp>();
      rj::Handle<rj::GameObject>* marks[] = {&grade->threeSecondsMark, &grade->twoSecondsMark,
                                             &grade->oneSecondMark, &grade->tapMark};
      for (int i = 0; i < 4; ++i) {
        rj::GameObject& mark = s.CreateObject("Mark");
        mark.transform().SetPosition({0, 0, 10.0f * static_cast<float>(i + 1)});
        *marks[i] = mark.handle();
      }
    });
    grade->StartMarkCheck();
  }
  // Moves the vehicle to z and runs a frame, noting any new step the overlay shows.
  void DriveTo(float z) {
    vehicle->transform().SetPosition({0, 0, z});
    Frames(1);
    if (menu->previousStep != Step::NONE && (shown.empty() || shown.back() != menu->previousStep))
      shown.push_back(menu->previousStep);
  }
};

TEST_F(EndOfRampTest, CountsDownMarkByMarkThenSwitchesItselfOff) {
  LoadMarks();
  EXPECT_TRUE(grade->isRunning);
  EXPECT_FLOAT_EQ(grade->currentDistance, 10.0f);
  // A mark counts as passed once the distance to it grows again, so the drive has to go beyond the
  // last mark at 40.
  for (int z = 1; z <= 45; ++z) DriveTo(static_cast<float>(z));
  EXPECT_EQ(shown, (std::vector<Step>{Step::NUMBER_3, Step::NUMBER_2, Step::NUMBER_1, Step::TAP}));
  EXPECT_EQ(grade->currentCount, -1);
  EXPECT_FALSE(grade->isRunning);
}

TEST_F(EndOfRampTest, AtMostOneMarkPerFrame) {
  LoadMarks();
  DriveTo(9.0f);
  DriveTo(45.0f);  // jumps past every mark at once
  EXPECT_EQ(shown, (std::vector<Step>{Step::NUMBER_3}));
  // The distance to the first mark went from 1 to 35, which passes it; the next mark at 20 is then
  // 45 - 20 = 25 away.
  EXPECT_EQ(grade->currentCount, 2);
  EXPECT_FLOAT_EQ(grade->currentDistance, 25.0f);  // measured from where the vehicle is now
}

TEST_F(EndOfRampTest, AVehicleThatStopsBeforeAMarkNeverPassesIt) {
  LoadMarks();
  for (int z = 1; z <= 25; ++z) DriveTo(static_cast<float>(z));
  for (int i = 0; i < 10; ++i) DriveTo(25.0f);
  EXPECT_EQ(shown, (std::vector<Step>{Step::NUMBER_3, Step::NUMBER_2}));
  EXPECT_EQ(grade->currentCount, 1);
  EXPECT_TRUE(grade->isRunning);
}

TEST_F(EndOfRampTest, DistanceMustGrowByMoreThanMinDist) {
  LoadMarks();
  grade->minDist = 0.25f;
  DriveTo(10.0f);
  EXPECT_FLOAT_EQ(grade->currentDistance, 0.0f);
  DriveTo(10.25f);  // grown by exactly minDist
  EXPECT_EQ(grade->currentCount, 3);
  // Growth is measured from the smallest distance, 0. Had the 10.25 frame moved the reference to
  // 0.25, this step would again grow by exactly 0.25 and the count would stay 3.
  DriveTo(10.5f);
  EXPECT_EQ(grade->currentCount, 2);
}

TEST_F(EndOfRampTest, GradeByZDistanceToTheRampEnd) {
  struct Case {
    const char* why;
    float vehicleZ;
    float factor;
    Step step;
  } cases[] = {{"inside the PERFECT window", 98.1f, 1.5f, Step::RESULT_PERFECT},
               {"exactly perfectDistance grades GREAT", 98.0f, 1.25f, Step::RESULT_GREAT},
               {"past the end counts the same", 104.5f, 1.25f, Step::RESULT_GREAT},
               {"exactly greatDistance gets nothing", 95.0f, 1.0f, Step::NONE},
               {"far away", 50.0f, 1.0f, Step::NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The first ComputeBoost uses up the boost, so each case needs a new scene.
    rj::Engine::Instance().Reset();
    LoadMarks();
    grade->perfectDistance = 2.0f;
    grade->greatDistance = 5.0f;
    grade->perfectMultiplier = 1.5f;
    grade->greatMultiplier = 1.25f;
    rj::GameObject& end = rj::GameObject::Create("RampEnd");
    // A full 3D distance would turn the 1.9 of the first case into about 7.8 and miss both
    // windows.
    end.transform().SetPosition({3, 7, 100});  // only z counts
    vehicle->transform().SetPosition({0, 0, c.vehicleZ});
    rj::LogCapture log;
    EXPECT_FLOAT_EQ(grade->ComputeBoost(&end.transform()), c.factor);
    EXPECT_EQ(log.CountContaining("start dist: "), 1);
    EXPECT_EQ(menu->previousStep, c.step);
    // Used up for the round, even when the first burn earned nothing.
    vehicle->transform().SetPosition({0, 0, 100});
    // At distance 0 an unused boost would give 1.5, so 1.0 shows that it is spent.
    EXPECT_FLOAT_EQ(grade->ComputeBoost(&end.transform()), 1.0f);
    EXPECT_TRUE(grade->endRampBoostApplied);
  }
}

}  // namespace
