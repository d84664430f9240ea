// The small marker components of the onboarding: objects that belong to one
// onboarding kind or to the tutorial only, and hints that time out.

#include <gtest/gtest.h>

#include "core/customization_manager.h"
#include "core/onboarding_type.h"
#include "display_fixture.h"
#include "round/clickto_hide_tutorial.h"
#include "round/destroy_if_not_tutorial.h"
#include "round/destroy_when_not_my_onboarding.h"
#include "round/disable_timer.h"
#include "round/tutorial_manager.h"

namespace {

using OnboardingMarkersTest = display_test::DisplayTest;

// The three enum values double as the object names Kind0 to Kind2. Every pass needs its own
// ResetEngine, since the lookup goes by name and would find objects left by the pass before.
TEST_F(OnboardingMarkersTest, ObjectsOfOtherOnboardingKindsAreGoneBeforeTheFirstUpdate) {
  for (OnboardingType stored : {OnboardingType::DEFAULT, OnboardingType::HEADLIGHT, OnboardingType::PERFECT_END_OF_RAMP}) {
    SCOPED_TRACE(static_cast<int>(stored));
    ResetEngine();
    StoreOnboarding(static_cast<int>(stored));
    Load([](rj::Scene& s) {
      s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      for (OnboardingType kind :
           {OnboardingType::DEFAULT, OnboardingType::HEADLIGHT, OnboardingType::PERFECT_END_OF_RAMP}) {
        rj::GameObject& g = s.CreateObject("Kind" + std::to_string(static_cast<int>(kind)));
        g.AddComponent<DestroyWhenNotMyOnboarding>().type = kind;
      }
    });
    // No Step runs between Load and these lookups, so the removal must be complete when Load
    // returns. With a stored value of 1, Kind1 must be found while Kind0 and Kind2 give null.
    for (int kind = 0; kind < 3; ++kind) {
      EXPECT_EQ(rj::FindGameObject("Kind" + std::to_string(kind)) != nullptr, kind == static_cast<int>(stored))
          << kind;
    }
  }
}

TEST_F(OnboardingMarkersTest, TutorialOnlyObjectsStayOnlyInTheTutorialRound) {
  for (int rounds : {0, 1}) {
    SCOPED_TRACE(rounds);
    ResetEngine();
    StoreRoundsPlayed(rounds);
    Load([](rj::Scene& s) {
      s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      s.CreateObject("Tutorial").AddComponent<TutorialManager>();
      s.CreateObject("TutorialOnly").AddComponent<DestroyIfNotTutorial>();
    });
    // Unlike the onboarding kinds above, the removal gets one update here before it is checked.
    Step();
    EXPECT_EQ(rj::FindGameObject("TutorialOnly") != nullptr, rounds == 0);
  }
}

TEST_F(OnboardingMarkersTest, DisableTimerRemovesItsObjectAfterTheTutorialTimeoutOfGameTime) {
  rj::GameObject* hint = nullptr;
  Load([&](rj::Scene& s) {
    s.CreateObject("Customization").AddComponent<CustomizationManager>().tutorialTimeout = 1.0f;
    hint = &s.CreateObject("TimedHint");
    hint->AddComponent<DisableTimer>();
  }, 0.25);
  rj::Time::SetTimeScale(0.5f);
  Frames(6, 0.25);  // 1 s of real time is 0.5 s of game time (plus the loading frame)
  // Has to stop the test on failure: the next line reads through the raw pointer, which is valid
  // only while the object exists.
  ASSERT_NE(rj::FindGameObject("TimedHint"), nullptr);
  EXPECT_TRUE(hint->activeSelf());
  // At half speed these frames add 3 × 0.25 × 0.5 = 0.375 s of game time, which takes the timer
  // past its 1 s.
  Frames(3, 0.25);
  EXPECT_EQ(rj::FindGameObject("TimedHint"), nullptr);
}

TEST_F(OnboardingMarkersTest, ClickToHideWorksOnlyAfterItsTimeoutOfRealTime) {
  ClicktoHideTutorial* hint = nullptr;
  Load([&](rj::Scene& s) { hint = &s.CreateObject("Hint").AddComponent<ClicktoHideTutorial>(); }, 0.5);
  // Frozen game: the timeout still runs out.
  rj::Time::SetTimeScale(0.0f);
  Step(1.0);
  // This click comes 1 s into the frozen game and must be ignored; the one at 1.75 s must work.
  // The object is deactivated, not destroyed, so the pointer can still be read afterwards.
  hint->OnTutorialClick();
  EXPECT_TRUE(hint->gameObject().activeSelf());
  Step(0.75);
  hint->OnTutorialClick();
  EXPECT_FALSE(hint->gameObject().activeSelf());
}

}  // namespace
