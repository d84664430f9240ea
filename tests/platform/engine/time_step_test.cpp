// The fixed-step loop and the clocks.

#include "engine_fixture.h"

namespace rj::test {
namespace {

/// Counts fixed steps per frame and checks what Time reports inside them.
class StepCounter : public Component {
 public:
  // Set back to 0 by the test before each frame, so it holds the steps of one frame.
  int steps = 0;
  // Can only go from true to false, so a single bad step in any frame still shows at the end.
  bool timeOk = true;
  void FixedUpdate() override {
    ++steps;
    timeOk = timeOk && Time::inFixedTimeStep() && Time::deltaTime() == Time::fixedDeltaTime() &&
             Time::time() == Time::fixedTime();
  }
};

struct StepCase {
  const char* why;
  float fixedDt;
  double frameDt;
  float timeScale;
  // Its length also sets how many frames the case runs.
  std::vector<int> stepsPerFrame;
};

// The capped case carries a remainder: 0.3333 s holds 16 steps of 0.02 and leaves 0.0133, so the
// next frame has 0.3467 s, enough for 17. The other cases use powers of two, which add up without
// rounding, so no step slips into a neighbouring frame.
const StepCase kSteps[] = {
    {"frames shorter than a step: every other frame", 0.25f, 0.125, 1, {0, 1, 0, 1}},
    {"frames as long as a step: one each", 0.25f, 0.25, 1, {1, 1, 1}},
    {"frames of several steps", 0.0625f, 0.25, 1, {4, 4}},
    {"a long frame is capped at 1/3 s: 16 then 17 steps of 0.02", 0.02f, 1.0, 1, {16, 17}},
    {"time scale 0 runs no steps", 0.25f, 0.25, 0, {0, 0, 0}},
    {"time scale 2 doubles the steps", 0.25f, 0.125, 2, {1, 1, 1}},
};

class FixedLoop : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedLoop, StepsPerFrame) {
  const StepCase& c = GetParam();
  Time::SetFixedDeltaTime(c.fixedDt);
  Time::SetTimeScale(c.timeScale);
  StepCounter& counter = GameObject::Create("C").AddComponent<StepCounter>();
  std::vector<int> seen;
  for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
    counter.steps = 0;
    Frame(c.frameDt);
    seen.push_back(counter.steps);
  }
  EXPECT_EQ(seen, c.stepsPerFrame) << c.why;
  EXPECT_TRUE(counter.timeOk);
  EXPECT_FALSE(Time::inFixedTimeStep());
}

INSTANTIATE_TEST_SUITE_P(Table, FixedLoop, ::testing::ValuesIn(kSteps));

TEST_F(EngineTest, ClocksAdvancePerFrame) {
  EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(Time::maximumDeltaTime(), 0.3333333f);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Time::targetFrameRate(), -1);
  Frame(1.0);
  EXPECT_EQ(Time::frameCount(), 1);
  // The cap holds for the scaled clock alone; the unscaled one takes the full second.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.3333333f) << "capped";
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(Time::time(), 0.3333333f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);

  LogCapture log;
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 1.0f) << "negative time scale ignored";
  EXPECT_EQ(log.lines().size(), 1u);
  Time::SetTimeScale(0);
  Frame(0.5);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::time(), 0.3333333f) << "time stops at scale 0";
  // Real time goes on at scale 0: 1.0 from the first frame plus 0.5.
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
}

TEST_F(EngineTest, RunHelpersUseTheTargetFrameRate) {
  Time::SetTargetFrameRate(30);
  // One second at 30 frames a second is 30 frames; three more make 33, and 33 / 30 gives the 1.1 s
  // below. The tolerance is there because 1/30 has no exact binary value.
  Engine::Instance().RunFor(1.0);
  EXPECT_EQ(Time::frameCount(), 30);
  Engine::Instance().RunFrames(3);
  EXPECT_EQ(Time::frameCount(), 33);
  EXPECT_NEAR(Time::unscaledTime(), 1.1, 1e-5);
}

}  // namespace
}  // namespace rj::test
