// The play-time counter: read at start, written in steps of just over 15 s of
// real time, one live instance.

#include <gtest/gtest.h>

#include "persistence/game_test_fixture.h"
#include "persistence/time_measuring_script.h"
#include "platform/engine/runtime.h"

namespace {

using persistence_testing::GameTest;

// Fixture for the play-time counter. Create adds the component, stepping the engine lets it start
// and accumulate time, and Stored shows what has reached the preferences so far.
class TimeMeasuringScriptTest : public GameTest {
 protected:
  static constexpr double kFrame = 1.0 / 30.0;

  TimeMeasuringScript& Create() {
    return rj::GameObject::Create("TimeMeasuring").AddComponent<TimeMeasuringScript>();
  }
  // The fallback of -1 keeps a missing key apart from a stored 0.
  float Stored() { return rj::Prefs().GetFloat("TOTAL TIMESPENT", -1.0f); }
};

TEST_F(TimeMeasuringScriptTest, NoCounterMeansNoTime) { EXPECT_EQ(TimeMeasuringScript::TotalTime(), 0.0f); }

TEST_F(TimeMeasuringScriptTest, FirstStartWritesZero) {
  Create();
  // Creating the component is not enough: the counter starts in its first frame.
  rj::Engine::Instance().Step(kFrame);
  EXPECT_EQ(Stored(), 0.0f);
}

TEST_F(TimeMeasuringScriptTest, GrowsInStepsOfJustOverFifteenSeconds) {
  rj::Prefs().SetFloat("TOTAL TIMESPENT", 100.0f);
  TimeMeasuringScript& counter = Create();
  rj::Engine& engine = rj::Engine::Instance();
  engine.Step(kFrame);
  EXPECT_EQ(counter.lastSavedTime, 100.0f);

  // Game time frozen: play time still counts.
  rj::Time::SetTimeScale(0.0f);
  int frames = 1;
  // The limit of 1000 frames is about 33 s, so a counter that never writes fails the checks
  // instead of looping forever.
  while (Stored() == 100.0f && frames < 1000) {
    engine.Step(kFrame);
    ++frames;
  }
  const float firstStep = Stored() - 100.0f;
  EXPECT_GT(firstStep, 15.0f);
  // The write comes on the first frame past 15 s, so it overshoots by at most one frame; the extra
  // half frame leaves room for rounding.
  EXPECT_LT(firstStep, 15.0f + 1.5f * static_cast<float>(kFrame));
  EXPECT_EQ(counter.deltaTime, 0.0f);

  for (int i = 0; i < 300; ++i) engine.Step(kFrame);  // 10 s more: not yet written
  EXPECT_EQ(Stored(), 100.0f + firstStep);
  // The total includes the 10 s that are counted but not yet stored.
  EXPECT_NEAR(TimeMeasuringScript::TotalTime(), 100.0f + firstStep + 10.0f, 0.01f);
}

TEST_F(TimeMeasuringScriptTest, ASecondCounterIsDestroyed) {
  TimeMeasuringScript& first = Create();
  rj::GameObject& second = rj::GameObject::Create("Another");
  second.AddComponent<TimeMeasuringScript>();
  rj::Handle<rj::GameObject> secondHandle = second.handle();
  rj::Engine::Instance().Step(kFrame);
  // The whole object of the second counter goes, not just the component.
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(TimeMeasuringScript::Instance(), &first);
}

}  // namespace
