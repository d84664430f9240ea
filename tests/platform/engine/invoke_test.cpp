// Delayed calls: timing in scaled time, repetition with catch-up, cancelling.

#include <memory>

#include "engine_fixture.h"

namespace rj::test {
namespace {

using InvokeTest = EngineTest;

// Counts its calls and notes the frame of each one. The function from Count() captures this, so it
// must not run after the component is gone.
class Caller : public Recorder {
 public:
  int calls = 0;
  std::vector<int> frames;
  std::function<void()> Count() {
    return [this] {
      ++calls;
      frames.push_back(Time::frameCount());
    };
  }
};

Caller& MakeCaller() {
  Caller& c = GameObject::Create("C").AddComponent<Caller>();
  // Keeps per-frame calls out of the journal, so tests compare only what they are about.
  c.recordFrames = false;
  return c;
}

TEST_F(InvokeTest, ZeroDelayBeforeFirstFrameRunsBeforeTheFirstUpdate) {
  Caller& c = MakeCaller();
  c.recordFrames = true;
  c.Invoke("Go", 0, [] { Note("invoked"); });
  // Both calls are due at once and run in the order they were made; the negative delay does not
  // move the second ahead of the first.
  c.Invoke("Neg", -3, [] { Note("negative delay counts as zero"); });
  Frame();
  EXPECT_EQ(Journal(), (Calls{"C:Awake", "C:OnEnable", "C:Start", "C:FixedUpdate", "invoked",
                              "negative delay counts as zero", "C:Update", "C:LateUpdate"}))
      << "due invokes run after the fixed loop, before Update";
}

TEST_F(InvokeTest, DelayAndRepeatFollowScaledTime) {
  Caller& c = MakeCaller();
  c.Invoke("Once", 0.5f, c.Count());
  // Steps of 0.125 are exact in binary, so time reaches exactly 0.5 at frame 4. The four frames
  // after it show that the call does not repeat, and leave time at 1.0.
  Frames(8, 0.125);
  EXPECT_EQ(c.frames, (std::vector<int>{4})) << "first frame whose time reaches 0.5";

  c.frames.clear();
  Time::SetTimeScale(2);
  c.InvokeRepeating("Tick", 0.25f, 0.25f, c.Count());  // at time 1.0: due 1.25, 1.5, ...
  Frames(4, 0.125);                                    // time 1.25, 1.5, 1.75, 2.0
  EXPECT_EQ(c.frames, (std::vector<int>{9, 10, 11, 12})) << "time scale 2 halves the real intervals";

  // Time now stands still at 2.0 while the next tick is due at 2.25, so the call stays pending
  // without firing.
  Time::SetTimeScale(0);
  Frames(5, 0.125);
  EXPECT_EQ(c.frames.size(), 4u) << "nothing fires at time scale 0";
  EXPECT_TRUE(c.IsInvoking("Tick"));
}

TEST_F(InvokeTest, RepeatingCatchesUpOneCallPerElapsedInterval) {
  Caller& c = MakeCaller();
  c.InvokeRepeating("Fast", 0, 0.1f, c.Count());
  Frame(0.25);  // time 0.25: due 0, 0.1, 0.2
  EXPECT_EQ(c.calls, 3);
  // The float 0.1f is slightly more than 0.1, so the sixth due time can fall just past 0.5. The
  // bounds accept the call on either side of that edge.
  Frame(0.25);  // time 0.5: due 0.3, 0.4, 0.5 (0.1 steps accumulate in double)
  EXPECT_GE(c.calls, 5);
  EXPECT_LE(c.calls, 6);
}

TEST_F(InvokeTest, CancelByNameOrAllAndOnDestroy) {
  LogCapture log;
  Caller& c = MakeCaller();
  c.Invoke("A", 1, c.Count());
  c.Invoke("B", 1, c.Count());
  // A repeat rate of zero is refused with a log message and leaves nothing pending. Catching up by
  // steps of zero would never get past the current time.
  c.InvokeRepeating("R", 0, 0, c.Count());
  EXPECT_TRUE(log.Contains("Invoke repeat rate has to be larger than 0.00001F"));
  EXPECT_FALSE(c.IsInvoking("R"));
  EXPECT_TRUE(c.IsInvoking("A"));
  c.CancelInvoke("A");
  EXPECT_FALSE(c.IsInvoking("A"));
  EXPECT_TRUE(c.IsInvoking("B"));
  c.CancelInvoke();
  EXPECT_FALSE(c.IsInvoking());

  c.SetEnabled(false);
  c.Invoke("WhileDisabled", 0, c.Count());
  Frame();
  // A and B were cancelled and R was refused, so the one call counted is WhileDisabled.
  EXPECT_EQ(c.calls, 1) << "invokes keep firing while the component is disabled";

  // The counter lives outside the component because it is read after the component has been
  // destroyed.
  int external = 0;
  c.InvokeRepeating("Forever", 0, 0.01f, [&external] { ++external; });
  Destroy(c.gameObject());
  // Destroy does not take effect at once: this frame still fires the due calls before the
  // component goes, hence a count above zero.
  Frame();
  const int atDestroy = external;
  EXPECT_GT(atDestroy, 0);
  Frames(3);
  EXPECT_EQ(external, atDestroy) << "a destroyed component's invokes are cancelled";
}

// A call with zero delay made inside another call runs in frame 2, not in the pass under way.
// Otherwise a call that schedules itself again could keep one frame from ending.
TEST_F(InvokeTest, InvokeMadeDuringACallWaitsForTheNextPass) {
  Caller& c = MakeCaller();
  c.Invoke("First", 0, [&c] {
    Note("first " + std::to_string(Time::frameCount()));
    c.Invoke("Second", 0, [] { Note("second " + std::to_string(Time::frameCount())); });
  });
  Frames(2);
  EXPECT_EQ(LifecycleCalls(), (Calls{"C:Awake", "C:OnEnable", "C:Start", "first 1", "second 2"}));
}

// Finished and cancelled calls hand their records on to later calls: what a
// call captured goes when it ends, and a later call keeps nothing of it.
TEST_F(InvokeTest, AnEndedCallReleasesItsCapturesAndLeavesNothingToTheNextCall) {
  Caller& c = MakeCaller();
  auto ran = std::make_shared<int>(0);
  auto cancelled = std::make_shared<int>(0);
  c.Invoke("Ran", 0, [ran] { ++*ran; });
  // Due only after 5 s, far beyond this test, so it can end by cancelling alone.
  c.InvokeRepeating("Cancelled", 5, 1, [cancelled] { ++*cancelled; });
  Frame();
  c.CancelInvoke("Cancelled");
  EXPECT_EQ(*ran, 1);
  // A count of 1 means that the test's own pointer is the last one left.
  EXPECT_EQ(ran.use_count(), 1) << "the call that ran is let go of";
  EXPECT_EQ(cancelled.use_count(), 1) << "the cancelled call is let go of";

  c.Invoke("Next", 0.5f, c.Count());
  EXPECT_FALSE(c.IsInvoking("Ran"));
  EXPECT_FALSE(c.IsInvoking("Cancelled"));
  EXPECT_TRUE(c.IsInvoking("Next"));
  // Next was made at time 0.02 and is due at 0.52. Frames 2 to 5 bring time to 0.145, 0.27, 0.395
  // and 0.52, so it runs in frame 5.
  Frames(8, 0.125);
  EXPECT_EQ(*ran, 1);
  EXPECT_EQ(*cancelled, 0);
  EXPECT_EQ(c.frames, (std::vector<int>{5})) << "runs once, at its own time, not repeating";
  // Had the call taken over the cancelled one's repeat interval, it would still be pending here.
  EXPECT_FALSE(c.IsInvoking());
}

}  // namespace
}  // namespace rj::test
