/*
 * Drives TutorialManager through SetState and its two button handlers, and checks its state, its
 * hint objects and the game's time scale. In the first round the states advance one at a time, and
 * reaching the ramp's end freezes game time until the player continues. Both hints hold input back
 * for 0.8 s, so tests run frames on either side of that limit. In later rounds the ramp's end is
 * ignored and just the out-of-fuel hint appears.
 */
#include "round/tutorial_manager.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

using display_test::DisplayTest;
using State = TutorialManager::TutorialState;

// The tutorial manager with one object in each hint layer.
struct TutorialScene {
  TutorialManager* tutorial = nullptr;
  rj::GameObject* endRampHint = nullptr;
  rj::GameObject* outOfFuelHint = nullptr;

  void Build(rj::Scene& s) {
    s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
    tutorial = &s.CreateObject("Tutorial").AddComponent<TutorialManager>();
    endRampHint = &s.CreateObject("EndRampHint");
    outOfFuelHint = &s.CreateObject("OutOfFuelHint");
    // The layers are filled during the build, before the first frame, so that the manager can hide
    // their objects as it starts.
    tutorial->endRampLayer = {endRampHint->handle()};
    tutorial->outOfFuelLayer = {outOfFuelHint->handle()};
  }
};

class TutorialManagerTest : public DisplayTest {
 protected:
  TutorialScene scene;
  void LoadTutorial(int roundsPlayed) {
    StoreRoundsPlayed(roundsPlayed);
    Load([&](rj::Scene& s) { scene.Build(s); });
  }
};

TEST_F(TutorialManagerTest, OnlyTheFirstRoundIsTheTutorialAndBothHintsStartHidden) {
  // Zero rounds played is the one value that makes a tutorial; 1 is the nearest value that does
  // not.
  for (int rounds : {0, 1, 5}) {
    SCOPED_TRACE(rounds);
    ResetEngine();
    scene = {};
    LoadTutorial(rounds);
    EXPECT_EQ(scene.tutorial->IsTutorial(), rounds == 0);
    EXPECT_EQ(TutorialManager::Instance(), scene.tutorial);
    EXPECT_FALSE(scene.endRampHint->activeSelf());
    EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
  }
}

TEST_F(TutorialManagerTest, RampEndFreezesTheGameUntilAHeldFingerCountsAfterTheRealTimeDelay) {
  rj::InputSource::PointerDown(0, {50, 50});  // held from before the ramp's end
  LoadTutorial(0);
  TutorialManager& tutorial = *scene.tutorial;
  tutorial.SetState(State::END_RAMP);
  EXPECT_EQ(rj::Time::timeScale(), 0.0f);
  EXPECT_TRUE(scene.endRampHint->activeSelf());
  // Writing it again in the next physics steps changes nothing.
  tutorial.SetState(State::END_RAMP);
  EXPECT_FLOAT_EQ(tutorial.clickDelay, 0.8f);

  // Frames of 1/32 s of real time: the 0.8 s delay is over in the 26th.
  const float frozenAt = rj::Time::time();
  int frames = 0;
  // 0.8 s is 25.6 frames of 1/32 s: after 25 frames 0.01875 s is left, and the 26th uses it up.
  // The limit of 100 makes a state that does not change fail the count below instead of looping
  // forever.
  while (tutorial.State() != State::FLYING && frames < 100) {
    Step(1.0 / 32.0);
    ++frames;
  }
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(rj::Time::time(), frozenAt);  // game time stood still meanwhile
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
  EXPECT_FALSE(scene.endRampHint->activeSelf());
}

TEST_F(TutorialManagerTest, RampEndHintButtonWorksOnlyAfterItsDelay) {
  LoadTutorial(0);
  TutorialManager& tutorial = *scene.tutorial;
  tutorial.SetState(State::END_RAMP);
  Frames(12);  // 0.4 s
  tutorial.EndRampClickToContinue();
  EXPECT_EQ(tutorial.State(), State::END_RAMP);
  // Together with the first 12 this makes 25 frames, about 0.83 s, just past the delay. No pointer
  // is pressed in this test, so the button is the only input.
  Frames(13);
  tutorial.EndRampClickToContinue();
  EXPECT_EQ(tutorial.State(), State::FLYING);
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
}

TEST_F(TutorialManagerTest, TutorialStepsOnlyMoveOneStepForward) {
  LoadTutorial(0);
  TutorialManager& tutorial = *scene.tutorial;
  struct Write {
    State value;
    State after;
  };
  // The rows share one manager, so each starts from the state the row before it left and their
  // order matters. Running out of fuel, for example, is refused at the beginning and at the ramp's
  // end, and accepted only once flying. Steps backward and steps that skip a state leave the state
  // as it was.
  const Write writes[] = {
      {State::FLYING, State::BEGINING},  // not before the ramp's end
      {State::OUT_OF_FUEL, State::BEGINING},
      {State::TUTORIAL_END, State::BEGINING},
      {State::END_RAMP, State::END_RAMP},
      {State::OUT_OF_FUEL, State::END_RAMP},
      {State::BEGINING, State::END_RAMP},
      {State::FLYING, State::FLYING},
      {State::END_RAMP, State::FLYING},
      {State::TUTORIAL_END, State::FLYING},
      {State::OUT_OF_FUEL, State::OUT_OF_FUEL},
      {State::TUTORIAL_END, State::TUTORIAL_END},
  };
  for (const Write& w : writes) {
    tutorial.SetState(w.value);
    EXPECT_EQ(tutorial.State(), w.after) << static_cast<int>(w.value);
  }
}

TEST_F(TutorialManagerTest, OutOfFuelHintClosesByItselfAfterItsDelayAndReopensOnceForARepeat) {
  LoadTutorial(0);
  TutorialManager& tutorial = *scene.tutorial;
  // The out-of-fuel state is accepted only from flying, so the test has to walk through the
  // earlier states first.
  tutorial.SetState(State::END_RAMP);
  tutorial.SetState(State::FLYING);
  Step();
  tutorial.SetState(State::OUT_OF_FUEL);
  EXPECT_TRUE(scene.outOfFuelHint->activeSelf());
  EXPECT_FLOAT_EQ(tutorial.clickDelay, 0.8f);
  Frames(12);  // 0.4 s
  EXPECT_TRUE(scene.outOfFuelHint->activeSelf());
  // 12 + 14 = 26 frames are about 0.87 s, so the delay has run out. Only the hint closes; the
  // state stays where it is.
  Frames(14);
  EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
  EXPECT_EQ(tutorial.State(), State::OUT_OF_FUEL);

  // The finger is still held: the same state again shows the hint once more.
  tutorial.SetState(State::OUT_OF_FUEL);
  EXPECT_TRUE(scene.outOfFuelHint->activeSelf());
  EXPECT_FLOAT_EQ(tutorial.clickDelay, 0.8f);
  // Reopening started a full new delay, so another 26 frames are needed to close the hint again.
  Frames(26);
  EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
  // A third write finds the single repeat used up and must leave the hint hidden.
  tutorial.SetState(State::OUT_OF_FUEL);
  EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
}

TEST_F(TutorialManagerTest, OutOfFuelHintButtonEndsTheTutorialAfterItsDelay) {
  LoadTutorial(0);
  TutorialManager& tutorial = *scene.tutorial;
  tutorial.SetState(State::END_RAMP);
  tutorial.SetState(State::FLYING);
  tutorial.SetState(State::OUT_OF_FUEL);
  // Pressed with the whole delay still to run, the button has no effect.
  tutorial.OutOfFuelClickToContinue();
  EXPECT_EQ(tutorial.State(), State::OUT_OF_FUEL);
  // 25 frames are about 0.83 s, past the delay. Unlike the hint closing by itself, the button also
  // moves the state to the tutorial's end.
  Frames(25);
  tutorial.OutOfFuelClickToContinue();
  EXPECT_EQ(tutorial.State(), State::TUTORIAL_END);
  EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
}

TEST_F(TutorialManagerTest, LaterRoundsNeverFreezeButShowTheOutOfFuelHintOnce) {
  // A finger is held as in the freeze test, so the difference in outcome comes from the rounds
  // played.
  rj::InputSource::PointerDown(0, {50, 50});
  LoadTutorial(3);
  TutorialManager& tutorial = *scene.tutorial;
  tutorial.SetState(State::END_RAMP);
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
  EXPECT_FALSE(scene.endRampHint->activeSelf());
  EXPECT_EQ(tutorial.State(), State::BEGINING);

  // Here the hint opens although the state is still the beginning, a step the first round refuses.
  tutorial.SetState(State::OUT_OF_FUEL);
  EXPECT_TRUE(scene.outOfFuelHint->activeSelf());
  EXPECT_FALSE(tutorial.outOfFuelHighlightAllTheRounds);
  Frames(26);
  EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
  // After the hint has closed, a repeat shows nothing, whereas the first round allows one
  // reopening.
  tutorial.SetState(State::OUT_OF_FUEL);
  EXPECT_FALSE(scene.outOfFuelHint->activeSelf());
}

}  // namespace
