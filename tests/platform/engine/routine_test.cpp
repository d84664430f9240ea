// Routines: when each wait resumes (time scale 1 and 0, scaled and real
// clocks), where in the frame, nesting, and stopping (frames are freed).

#include <stdexcept>
#include <vector>

#include "engine_fixture.h"

namespace rj::test {
namespace {

using RoutineTest = EngineTest;

/// Counts its own destruction, to show a routine's frame was freed.
struct FrameGuard {
  // Points outside the routine's frame, so the count can still be read after the frame is gone.
  // The destructor runs both when a body finishes and when a suspended one is stopped.
  int* destroyed;
  ~FrameGuard() { ++*destroyed; }
};

// Has no behaviour of its own; it gives routines a component to run on.
class Host : public Component {};

enum class Wait { Next, Seconds, Realtime, Until, While, Fixed, EndOfFrame };

// Awaits one kind of wait, then stores the frame number. For the timed waits arg is in seconds,
// for Until and While it is a frame number, and the rest ignore it. A wait that never ends leaves
// the target untouched, which the table reads as -1.
Routine WaitOnce(Wait kind, float arg, int* resumedAt) {
  switch (kind) {
    case Wait::Next:
      co_await NextFrame{};
      break;
    case Wait::Seconds:
      co_await WaitForSeconds{arg};
      break;
    case Wait::Realtime:
      co_await WaitForSecondsRealtime{arg};
      break;
    case Wait::Until:
      co_await WaitUntil{[arg] { return Time::frameCount() >= arg; }};
      break;
    case Wait::While:
      co_await WaitWhile{[arg] { return Time::frameCount() < arg; }};
      break;
    case Wait::Fixed:
      co_await WaitForFixedUpdate{};
      break;
    case Wait::EndOfFrame:
      co_await WaitForEndOfFrame{};
      break;
  }
  *resumedAt = Time::frameCount();
}

struct WaitCase {
  const char* why;
  Wait kind;
  float arg;
  float timeScale;
  int resumedAt;  // frame number, -1 for never (within 12 frames)
};

// Frames of 0.25 s; the routine starts between frame 1 and frame 2 (time 0.25),
// with the time scale already set for frame 2 onwards. One fixed step per frame at scale 1.
const WaitCase kWaits[] = {
    {"null resumes next frame", Wait::Next, 0, 1, 2},
    {"null keeps going at time scale 0", Wait::Next, 0, 0, 2},
    {"seconds count from the next frame's time: 0.5 + 0.5", Wait::Seconds, 0.5f, 1, 4},
    {"seconds at half speed: anchor 0.375, reach 0.875", Wait::Seconds, 0.5f, 0.5f, 6},
    {"seconds never complete at time scale 0", Wait::Seconds, 0.5f, 0, -1},
    {"zero seconds behaves like null", Wait::Seconds, 0, 1, 2},
    {"realtime counts from the await: 0.25 + 0.5", Wait::Realtime, 0.5f, 1, 3},
    {"realtime ignores time scale 0", Wait::Realtime, 0.5f, 0, 3},
    {"until checked after each Update", Wait::Until, 5, 1, 5},
    {"while checked after each Update", Wait::While, 5, 0, 5},
    {"fixed update after the next fixed step", Wait::Fixed, 0, 1, 2},
    {"fixed update never at time scale 0", Wait::Fixed, 0, 0, -1},
    {"end of frame of the next frame", Wait::EndOfFrame, 0, 0, 2},
};

class RoutineWaits : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeFrame) {
  const WaitCase& c = GetParam();
  // Makes the fixed step as long as a frame, so that each frame at scale 1 runs exactly one.
  Time::SetFixedDeltaTime(0.25f);
  Host& host = GameObject::Create("H").AddComponent<Host>();
  Frame(0.25);
  // Set after frame 1, so time is 0.25 in every row when the routine starts. At half speed frame 2
  // is at 0.375 and each later frame adds 0.125, which reaches 0.875 in frame 6.
  Time::SetTimeScale(c.timeScale);
  int resumedAt = -1;
  host.StartCoroutine(WaitOnce(c.kind, c.arg, &resumedAt));
  // Eleven more frames make twelve in all; the loop ends early once the routine has resumed.
  for (int i = 0; i < 11 && resumedAt < 0; ++i) Frame(0.25);
  EXPECT_EQ(resumedAt, c.resumedAt) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits, ::testing::ValuesIn(kWaits));

TEST_F(RoutineTest, UntilAlreadyTrueDoesNotSuspend) {
  Host& host = GameObject::Create("H").AddComponent<Host>();
  int resumedAt = -1;
  // StartCoroutine runs the body at once up to its first real wait. The condition 0 >= 0 already
  // holds, so the body finishes inside this call, with no frame run.
  host.StartCoroutine(WaitOnce(Wait::Until, 0, &resumedAt));
  EXPECT_EQ(resumedAt, 0);
}

/// Notes the frame phases that a system sees.
class PhaseSystem : public EngineSystem {
 public:
  // The three overrides mark the engine's own phases in the same journal as the component's calls,
  // so their relative order can be compared.
  void FixedStep(float) override { Note("physics"); }
  void PreUpdate() override { Note("ui"); }
  void Render() override { Note("render"); }
};

TEST_F(RoutineTest, ResumePointsWithinTheFrame) {
  PhaseSystem phases;
  Engine::Instance().AddSystem(&phases);
  Time::SetFixedDeltaTime(0.25f);
  struct Phased : Recorder {
    Routine Run() {
      Note("started");
      co_await NextFrame{};
      Note("after null");
      co_await WaitForFixedUpdate{};
      Note("after fixed");
      co_await WaitForEndOfFrame{};
      Note("after end of frame");
    }
  };
  Phased& p = GameObject::Create("P").AddComponent<Phased>();
  // Gets Awake, OnEnable and Start out of the way, so the cleared journal holds just the two
  // frames under test.
  Frame(0.25);
  Journal().clear();
  p.StartCoroutine(p.Run());
  Frame(0.25);
  Frame(0.25);
  // The engine was given a pointer to a local, so it has to be removed before the test returns.
  Engine::Instance().RemoveSystem(&phases);
  // A plain wait resumes after Update but before LateUpdate. By then frame 2's fixed step is over,
  // so the next wait ends in frame 3, after the physics step. The end-of-frame wait begins early
  // enough to finish in that same frame, after rendering.
  EXPECT_EQ(Journal(), (Calls{"started",
                              // frame 2
                              "P:FixedUpdate", "physics", "ui", "P:Update", "after null", "P:LateUpdate", "render",
                              // frame 3
                              "P:FixedUpdate", "physics", "after fixed", "ui", "P:Update", "P:LateUpdate", "render",
                              "after end of frame"}));
}

TEST_F(RoutineTest, NestedRoutineResumesOuterWhenDoneAndStopsWithIt) {
  struct Nest : Component {
    int freed = 0;
    Routine Inner(int frames) {
      FrameGuard g{&freed};
      for (int i = 0; i < frames; ++i) co_await NextFrame{};
      Note("inner done at " + std::to_string(Time::frameCount()));
    }
    Routine Outer(int frames) {
      FrameGuard g{&freed};
      co_await Inner(frames);
      Note("outer resumed at " + std::to_string(Time::frameCount()));
    }
  };
  Nest& n = GameObject::Create("N").AddComponent<Nest>();
  // The inner routine starts within this call, so its two waits end in frames 1 and 2. The outer
  // one continues in frame 2 as well, without losing a frame to the hand-over.
  Coroutine c = n.StartCoroutine(n.Outer(2));
  EXPECT_TRUE(c.running());
  Frames(2);
  EXPECT_EQ(Journal(), (Calls{"inner done at 2", "outer resumed at 2"}));
  EXPECT_FALSE(c.running());
  // One guard in each of the two frames: both were freed on finishing.
  EXPECT_EQ(n.freed, 2);

  Journal().clear();
  Coroutine c2 = n.StartCoroutine(n.Outer(5));
  Frame();
  n.StopCoroutine(c2);
  EXPECT_EQ(n.freed, 4) << "stopping the outer routine frees the nested one too";
  // More frames than the five the inner routine asked for, so a survivor would have written to the
  // journal by now.
  Frames(6);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(RoutineTest, AwaitingAnotherComponentsCoroutine) {
  struct Worker : Component {
    Routine Work() {
      co_await NextFrame{};
      co_await NextFrame{};
    }
  };
  struct Waiter : Component {
    Routine WaitFor(Coroutine c) {
      co_await c;
      Note("joined at " + std::to_string(Time::frameCount()));
    }
  };
  Worker& w = GameObject::Create("W").AddComponent<Worker>();
  Waiter& v = GameObject::Create("V").AddComponent<Waiter>();
  // The work starts before frame 1 and ends in frame 2, and the waiter on the other component
  // joins in that same frame.
  v.StartCoroutine(v.WaitFor(w.StartCoroutine(w.Work())));
  Frames(3);
  Coroutine stopped = w.StartCoroutine(w.Work());
  v.StartCoroutine(v.WaitFor(stopped));
  // A component can stop only the routines it started itself; a handle from another one is left
  // running.
  v.StopCoroutine(stopped);  // not v's: ignored
  EXPECT_TRUE(stopped.running());
  // The waiter resumes inside this call: "joined at 3" is noted with no further frame run.
  w.StopCoroutine(stopped);
  EXPECT_EQ(Journal(), (Calls{"joined at 2", "joined at 3"})) << "a stopped coroutine releases its waiters at once";
}

// Its loop has no end, so freed can grow only when a routine is stopped from outside. ticks is
// raised before the wait, which makes it 1 as soon as the routine starts.
class Looper : public Component {
 public:
  int ticks = 0;
  int freed = 0;
  Routine Loop() {
    FrameGuard g{&freed};
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

TEST_F(RoutineTest, DisablingKeepsRoutinesDeactivatingAndDestroyingStopThem) {
  GameObject& o = GameObject::Create("O");
  Looper& l = o.AddComponent<Looper>();
  l.StartCoroutine(l.Loop());
  l.SetEnabled(false);
  Frames(2);
  // One tick at the start and one in each of the two frames.
  EXPECT_EQ(l.ticks, 3) << "disabling does not stop routines";
  o.SetActive(false);
  // The frame is freed inside SetActive(false), not at the end of a later frame.
  EXPECT_EQ(l.freed, 1);
  o.SetActive(true);
  Frames(2);
  EXPECT_EQ(l.ticks, 3) << "reactivation does not bring routines back";

  l.StartCoroutine(l.Loop());
  l.StartCoroutine(l.Loop());
  Looper& other = o.AddComponent<Looper>();
  other.StartCoroutine(other.Loop());
  l.StopAllCoroutines();
  // One from the deactivation above plus the two routines just stopped.
  EXPECT_EQ(l.freed, 3);
  EXPECT_EQ(other.freed, 0) << "StopAllCoroutines only affects its own component";
  Destroy(other);
  Frame();
  // The destroyed Looper must not be touched any more, so the survivor is looked up again. It is
  // found although it is disabled, because its object is active.
  EXPECT_EQ(FindObjectOfType<Looper>()->freed, 3);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
  LogCapture log;
  GameObject& o = GameObject::Create("Sleeper");
  Looper& l = o.AddComponent<Looper>();
  o.SetActive(false);
  // Calling Loop() only creates the routine; its body waits for StartCoroutine to run it. The
  // refusal gives back an empty handle, which tests as false.
  Coroutine c = l.StartCoroutine(l.Loop());
  EXPECT_FALSE(c);
  EXPECT_EQ(l.ticks, 0) << "the body never ran";
  EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'Sleeper' is inactive!"));
}

// One routine stops itself through its own handle, the other throws. The exception is caught and
// logged, so it does not come out of the frame and the later frames run as usual.
TEST_F(RoutineTest, RoutineCanStopItselfAndExceptionsEndOnlyThatRoutine) {
  struct Self : Component {
    Coroutine me;
    int after = 0;
    Routine StopsItself() {
      co_await NextFrame{};
      // The handle is already set here, because the wait above suspends the body before
      // StartCoroutine returns. A stopped routine does not come back from its next wait, so after
      // stays 0.
      StopCoroutine(me);
      co_await NextFrame{};
      ++after;
    }
    Routine Throws() {
      co_await NextFrame{};
      throw std::runtime_error("boom");
    }
  };
  LogCapture log;
  Self& s = GameObject::Create("S").AddComponent<Self>();
  s.me = s.StartCoroutine(s.StopsItself());
  Coroutine t = s.StartCoroutine(s.Throws());
  Frames(3);
  EXPECT_EQ(s.after, 0);
  EXPECT_FALSE(s.me.running());
  EXPECT_FALSE(t.running());
  EXPECT_TRUE(log.Contains("Exception in coroutine: boom"));
}

TEST_F(RoutineTest, RoutinesResumeInStartOrderAndStoppingAnEmptyHandleErrors) {
  struct Named : Component {
    // Takes the name by value, so the routine's frame owns a copy that lasts through its waits. A
    // reference would point to a temporary that is gone after the start.
    Routine Tick(std::string name) {
      for (int i = 0; i < 2; ++i) {
        co_await NextFrame{};
        Note(name);
      }
    }
  };
  Named& a = GameObject::Create("A").AddComponent<Named>();
  Named& b = GameObject::Create("B").AddComponent<Named>();
  b.StartCoroutine(b.Tick("b1"));
  a.StartCoroutine(a.Tick("a1"));
  b.StartCoroutine(b.Tick("b2"));
  Frames(2);
  // The order is that of the StartCoroutine calls across both components, not grouped by
  // component, and it is the same again in the second frame.
  EXPECT_EQ(Journal(), (Calls{"b1", "a1", "b2", "b1", "a1", "b2"}));
  LogCapture log;
  // An empty handle stops nothing and logs one line.
  a.StopCoroutine(Coroutine{});
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RoutineTest, StartCanBeARoutine) {
  struct Delayed : Recorder {
    // Runs right after Start, and its waits work as in a routine started by hand.
    Routine StartRoutine() override {
      Note("start routine");
      co_await WaitForSeconds{0.1f};
      Note("start routine resumed");
    }
  };
  GameObject::Create("D").AddComponent<Delayed>().recordFrames = false;
  // Ten frames of 0.05 s give 0.5 s, well beyond the 0.1 s wait.
  Frames(10, 0.05);
  EXPECT_EQ(Journal(), (Calls{"D:Awake", "D:OnEnable", "D:Start", "start routine", "start routine resumed"}));
}

TEST_F(RoutineTest, RoutinesRunningTogetherNeverShareAFrame) {
  // A local's address shows which frame a routine runs in.
  struct Shaker : Component {
    std::vector<const void*> frames;
    int values = 0;
    Routine Shake(int value) {
      // Used again after the wait, so the local has to live in the routine's frame and its address
      // identifies that frame.
      const int mine = value;
      frames.push_back(&mine);
      co_await NextFrame{};
      values += mine;  // a frame shared with another routine would have its value overwritten
    }
  };
  Shaker& s = GameObject::Create("S").AddComponent<Shaker>();
  s.StartCoroutine(s.Shake(1));
  Frame();
  s.StartCoroutine(s.Shake(10));  // the same body again, the first one ended
  s.StartCoroutine(s.Shake(100));  // while the second still runs
  Frame();
  ASSERT_EQ(s.frames.size(), 3u);
  // The first address is not compared: that routine has ended, so a later one may reuse its
  // memory.
  EXPECT_NE(s.frames[2], s.frames[1]) << "the second and third run together";
  // Each routine adds its own value, 1 + 10 + 100. If the third had overwritten the second, the
  // sum would be 1 + 100 + 100 = 201.
  EXPECT_EQ(s.values, 111);
}

}  // namespace
}  // namespace rj::test
