/*
 * Checks the in-round overlay: how its start launches the round, the fuel bar, the countdown and
 * result texts, the timed ramp texts and the new-best notice. Each test stores the settings, loads
 * the scene with the overlay hidden, fills in texts and fuel, and then calls StartOverlay so that
 * the menu starts inside a frame. From there the tests call the menu's event methods by hand and
 * step frames to let its timed sequences advance. Results are read from which parts are active and
 * from the text objects created under the two containers.
 */
#include "round/gameplay_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/onboarding_type.h"
#include "display_scene.h"
#include "tuning/dvr.h"

namespace {

using display_test::DisplayTest;
using display_test::OverlayScene;
using Step = GameplayMenu::CountdownStep;

class GameplayMenuTest : public DisplayTest {
 protected:
  OverlayScene scene;

  void SetUp() override {
    DisplayTest::SetUp();
    DVR::ConstructAll();
  }
  // The settings are stored before the load so that the components find them there, and AfterLoad
  // comes last because it uses pointers that Build sets. The overlay is still hidden on return. A
  // roundsPlayed of 0 makes this the tutorial round.
  void LoadOverlay(int roundsPlayed, OnboardingType onboarding = OnboardingType::DEFAULT) {
    StoreRoundsPlayed(roundsPlayed);
    StoreOnboarding(static_cast<int>(onboarding));
    Load([&](rj::Scene& s) { scene.Build(s); });
    scene.AfterLoad();
  }
  /// Seconds of frames until `shown` holds, at most `limit`.
  static double SecondsUntil(const std::function<bool()>& shown, double limit = 5.0) {
    // The condition is tested before each frame, so one that already holds gives 0. One that never
    // holds gives about limit instead of failing here, so callers must check an upper bound.
    double t = 0.0;
    while (!shown() && t < limit) {
      Step();
      t += display_test::kFrame;
    }
    return t;
  }
};

TEST_F(GameplayMenuTest, StartReleasesTheVehicleAccordingToTheOnboarding) {
  struct Case {
    OnboardingType onboarding;
    bool rollsAtOnce;
    bool headlightShown;
    bool markCheck;
  };
  // HEADLIGHT is the case that holds the vehicle back at the start; PERFECT_END_OF_RAMP lets it
  // roll and also starts the mark check.
  const Case cases[] = {
      {OnboardingType::DEFAULT, true, false, false},
      {OnboardingType::HEADLIGHT, false, true, false},
      {OnboardingType::PERFECT_END_OF_RAMP, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.onboarding));
    ResetEngine();
    // Drops the pointers into the previous case's scene before Build sets them again.
    scene = {};
    LoadOverlay(1, c.onboarding);
    // Shows that the release checked below comes from the overlay's start and not from the load or
    // an earlier case.
    ASSERT_FALSE(GameManager::Instance().IsGoingDown());
    scene.StartOverlay();
    EXPECT_EQ(GameManager::Instance().IsGoingDown(), c.rollsAtOnce);
    EXPECT_FLOAT_EQ(GameManager::Instance().RampAmplifier(), 1.0f);
    EXPECT_EQ(scene.menu->headlight->gameObject().activeSelf(), c.headlightShown);
    EXPECT_EQ(scene.endOfRamp->isRunning, c.markCheck);
    // Whatever the launch, the round's notices and the fuel bar start hidden.
    for (const auto* part : {&scene.menu->tutorialBoost, &scene.menu->newBestScore, &scene.menu->boostBar,
                             &scene.menu->outOfFuelText, &scene.menu->goText}) {
      EXPECT_FALSE(scene.Shown(*part));
    }
    EXPECT_FALSE(scene.menu->countdownText->gameObject().activeSelf());
    EXPECT_EQ(GameplayMenu::Instance(), scene.menu);
  }
}

// The upper half of the tank blends from the middle to the start colour, the lower half from the
// end to the middle colour. At 0.75 the blend is halfway between yellow and green, giving red 0.5;
// at 0.25 it is halfway between red and yellow, giving green 0.5.
TEST_F(GameplayMenuTest, FuelBarFillsAndColoursByTheFuelLeft) {
  LoadOverlay(1);
  scene.StartOverlay();
  struct Case {
    double fuelLeft;  // share of the full tank
    rj::Color colour;
    bool outOfFuelShown;
  };
  // From full to empty, as a burn goes; the out-of-fuel text stays once shown.
  const Case cases[] = {
      {1.0, rj::Color::green(), false},
      {0.75, {0.5f, 1, 0, 1}, false},
      {0.5, {1, 1, 0, 1}, false},  // exactly half: the middle colour
      {0.25, {1, 0.5f, 0, 1}, false},
      {0.0, rj::Color::red(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fuelLeft);
    // With a full tank of 4 s, a share of 0.75 leaves 3 s of thrust.
    scene.player->jetpackDuration = static_cast<float>(c.fuelLeft * display_test::kFullTank);
    Step();
    EXPECT_FLOAT_EQ(scene.menu->boostFillBar->fillAmount(), static_cast<float>(c.fuelLeft));
    EXPECT_EQ(scene.menu->boostFillBar->color(), c.colour);
    EXPECT_EQ(scene.Shown(scene.menu->outOfFuelText), c.outOfFuelShown);
  }
}

TEST_F(GameplayMenuTest, FuelBarIsLeftAloneOutsideTheRunningRound) {
  LoadOverlay(1);
  scene.StartOverlay();
  GameManager::Instance().gameState = GameState::roundComplete;
  // An empty tank would show the out-of-fuel text in a running round, as the last case of the test
  // above does.
  scene.player->jetpackDuration = 0.0f;
  Frames(3);
  EXPECT_FALSE(scene.Shown(scene.menu->outOfFuelText));
}

TEST_F(GameplayMenuTest, EachCountdownStepIsShownOnceUntilAnotherComes) {
  LoadOverlay(1);
  scene.StartOverlay();
  GameplayMenu& menu = *scene.menu;
  menu.UpdateCountdownText(Step::NUMBER_1);
  menu.UpdateCountdownText(Step::NUMBER_1);
  menu.UpdateCountdownText(Step::TAP);
  // The second NUMBER_1 equals the previous step and adds nothing. A new step adds another object
  // without replacing the one before it.
  EXPECT_EQ(scene.TextsUnder(scene.numbers),
            (std::vector<std::string>{"Number(Clone):1", "Number(Clone):TAP!"}));

  menu.UpdateCountdownText(Step::RESULT_GREAT);
  menu.UpdateCountdownText(Step::RESULT_GREAT);
  menu.UpdateCountdownText(Step::RESULT_PERFECT);
  // Graded results use their own templates and container, and their text is left as the template
  // has it, here empty.
  EXPECT_EQ(scene.TextsUnder(scene.results), (std::vector<std::string>{"Great(Clone):", "Perfect(Clone):"}));
}

TEST_F(GameplayMenuTest, OkResultShrinksAwayOverAStretchOfOnePointFourSeconds) {
  LoadOverlay(1);
  // Frames of 0.35 s: four frames make the 1.4 s of the shrink.
  scene.StartOverlay(0.35);
  GameplayMenu& menu = *scene.menu;
  rj::Text& text = *menu.countdownText;
  // The scales below are worked out from this starting value: each 0.35 s frame is a quarter of
  // 1.4 s and takes 0.5 off the scale of 2, giving 1.5, 1.0, 0.5 and 0.
  ASSERT_EQ(menu.initialCountdownScale, (rj::Vector3{2, 2, 2}));

  // The first shrink step runs at once, with the last frame's time step.
  menu.UpdateCountdownText(Step::RESULT_OK);
  EXPECT_TRUE(text.gameObject().activeSelf());
  EXPECT_EQ(text.text(), "OK");
  EXPECT_NEAR(text.transform().localScale().x, 1.5f, 1e-5f);
  Step(0.35);
  EXPECT_NEAR(text.transform().localScale().x, 1.0f, 1e-5f);

  // A new OK result starts over from the initial scale; the old shrink is stopped.
  menu.UpdateCountdownText(Step::NONE);
  // NONE hides the text and also resets the previous step; without that the next RESULT_OK would
  // count as a repeat and be ignored.
  EXPECT_FALSE(text.gameObject().activeSelf());
  menu.UpdateCountdownText(Step::RESULT_OK);
  EXPECT_NEAR(text.transform().localScale().x, 1.5f, 1e-5f);
  Step(0.35);
  // The old shrink, had it kept running, would be writing 0.5 in this frame.
  EXPECT_NEAR(text.transform().localScale().x, 1.0f, 1e-5f);
  Frames(2, 0.35);
  EXPECT_NEAR(text.transform().localScale().x, 0.0f, 1e-5f);
  // Gives the routine one more frame to finish after the scale has reached 0.
  Step(0.35);
  EXPECT_FALSE(menu.previousScaledown.running());
}

TEST_F(GameplayMenuTest, RampTextsRunGetReadyThenGoOnceTheJetpackIsReadyThenTheBoostHint) {
  LoadOverlay(1);
  // getReadyDelay 0.5 s, readyDisplayTime 1 s, in frames of 0.25 s.
  scene.StartOverlay(0.25);
  GameplayMenu& menu = *scene.menu;
  Step(0.25);
  EXPECT_FALSE(scene.Shown(menu.getReadyText));
  Step(0.25);
  EXPECT_TRUE(scene.Shown(menu.getReadyText));
  // Three frames make 0.75 s of the 1 s display time; the fourth one completes it and hides the
  // text.
  Frames(3, 0.25);
  EXPECT_TRUE(scene.Shown(menu.getReadyText));
  Step(0.25);
  EXPECT_FALSE(scene.Shown(menu.getReadyText));

  // The go text waits for the jetpack.
  Frames(10);
  EXPECT_FALSE(scene.Shown(menu.goText));
  menu.OnBoostReady();
  EXPECT_LE(SecondsUntil([&] { return scene.Shown(menu.goText); }), 0.2);
  const double goShown = SecondsUntil([&] { return !scene.Shown(menu.goText); });
  EXPECT_NEAR(goShown, 0.5, 0.05);

  // The boost hint waits for the ramp's end, then showBoostDelay (1 s outside the tutorial).
  Frames(10);
  EXPECT_FALSE(scene.Shown(menu.tutorialBoost));
  menu.OnRampEnded();
  // The fuel bar appears within the call itself, while the hint still has its delay to wait.
  EXPECT_TRUE(scene.Shown(menu.boostBar));
  EXPECT_FLOAT_EQ(menu.showBoostDelay, 1.0f);
  const double hint = SecondsUntil([&] { return scene.Shown(menu.tutorialBoost); });
  EXPECT_GE(hint, 1.0);
  EXPECT_LE(hint, 1.25);
}

TEST_F(GameplayMenuTest, TutorialRoundStopsTheRampTextsAfterGetReady) {
  LoadOverlay(0);
  scene.StartOverlay(0.25);
  GameplayMenu& menu = *scene.menu;
  Frames(6, 0.25);
  EXPECT_FALSE(scene.Shown(menu.getReadyText));
  // Both events that the go text and the hint wait for are sent, so their absence below shows that
  // the sequence has ended.
  menu.OnBoostReady();
  menu.OnRampEnded();
  EXPECT_FLOAT_EQ(menu.showBoostDelay, 0.8f);
  Frames(90);
  EXPECT_FALSE(scene.Shown(menu.goText));
  EXPECT_FALSE(scene.Shown(menu.tutorialBoost));
  EXPECT_TRUE(scene.Shown(menu.boostBar));
}

TEST_F(GameplayMenuTest, OutOfFuelRemovesTheBoostHintForGood) {
  LoadOverlay(1);
  scene.StartOverlay();
  GameplayMenu& menu = *scene.menu;
  menu.OnBoostReady();
  menu.OutOfFuel();
  EXPECT_FALSE(scene.Shown(menu.tutorialBoost));
  Step();
  // The hint object is destroyed, not just hidden, and its handle is empty after the frame. The
  // calls that follow must cope with that.
  EXPECT_FALSE(menu.tutorialBoost);
  menu.OnRampEnded();
  Frames(90);
  menu.OutOfFuel();  // nothing left to remove
}

TEST_F(GameplayMenuTest, NewBestNoticeIsHandledOnceAndNeverShownInTheFirstRound) {
  for (int rounds : {0, 1}) {
    SCOPED_TRACE(rounds);
    ResetEngine();
    scene = {};
    LoadOverlay(rounds);
    scene.StartOverlay();
    GameplayMenu& menu = *scene.menu;
    menu.ShowNewBestScore();
    EXPECT_TRUE(menu.newBestScoreShowed);
    EXPECT_EQ(scene.Shown(menu.newBestScore), rounds != 0);
    // Hidden by hand so that a second showing would be noticed.
    menu.newBestScore->SetActive(false);
    menu.ShowNewBestScore();
    EXPECT_FALSE(scene.Shown(menu.newBestScore));
  }
}

}  // namespace
