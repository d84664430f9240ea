// Destroy timing, teardown order and handles that read as empty afterwards.

#include "engine_fixture.h"

namespace rj::test {
namespace {

using DestroyTest = EngineTest;

/// Destroys a target during its Update and notes whether it is still reachable.
class Killer : public Component {
 public:
  // A handle rather than a pointer, because it reads as empty once the object is gone and can
  // therefore still be tested in later frames.
  Handle<GameObject> target;
  float delay = 0;
  // Limits the component to one request, since the target stays reachable for a while after it.
  bool fired = false;
  void Update() override {
    if (fired || !target) return;
    fired = true;
    Destroy(*target, delay);
    Note(std::string("destroy requested, alive=") + (target ? "yes" : "no"));
  }
  // Runs later in the same frame, so its note shows whether the target outlived the Update that
  // asked for its removal.
  void LateUpdate() override { Note(std::string("late, alive=") + (target ? "yes" : "no")); }
};

TEST_F(DestroyTest, RemovalHappensAfterLateUpdateWithDisableThenDestroy) {
  GameObject& victim = GameObject::Create("V");
  victim.AddComponent<Recorder>().recordFrames = false;
  // The child is never destroyed by name; it has to go along with its parent.
  GameObject::Create("Child", &victim.transform()).AddComponent<Recorder>().recordFrames = false;
  GameObject::Create("K").AddComponent<Killer>().target = victim.handle();
  Journal().clear();
  Frame();
  // The teardown runs in two rounds over parent and child: both are disabled before either is
  // destroyed, so an OnDestroy never meets a sibling script that is still enabled.
  EXPECT_EQ(Journal(), (Calls{"V:Start", "Child:Start", "destroy requested, alive=yes", "late, alive=yes",
                              "V:OnDisable", "Child:OnDisable", "V:OnDestroy", "Child:OnDestroy"}));
  EXPECT_EQ(FindGameObject("V"), nullptr);
  EXPECT_EQ(FindGameObject("Child"), nullptr);
}

TEST_F(DestroyTest, DelayedDestroyWaitsScaledSeconds) {
  GameObject& victim = GameObject::Create("V");
  Handle<GameObject> h = victim.handle();
  Destroy(victim, 0.5f);
  // Four frames of 0.125 s give exactly 0.5, as 0.125 has an exact binary form; a step such as 0.1
  // could miss the limit by rounding.
  Frames(4, 0.125);  // time 0.5 at the fourth frame
  EXPECT_FALSE(h);
  GameObject& second = GameObject::Create("W");
  Handle<GameObject> h2 = second.handle();
  Destroy(second, 0.5f);
  Time::SetTimeScale(0);
  // That is 1.25 s of real time, well past the delay of 0.5 s, but no scaled time at all.
  Frames(10, 0.125);
  EXPECT_TRUE(h2) << "scaled time does not move at time scale 0";
  Time::SetTimeScale(1);
  Frames(4, 0.125);
  EXPECT_FALSE(h2);
}

TEST_F(DestroyTest, StaleHandlesStayEmptyWhenTheSlotIsReused) {
  GameObject& a = GameObject::Create("A");
  Recorder& ra = a.AddComponent<Recorder>();
  Handle<GameObject> ha = a.handle();
  Handle<Recorder> hr = MakeHandle(ra);
  // A handle converted to the base type follows the same component and must turn empty together
  // with the original.
  Handle<Component> hc = hr;
  Destroy(a);
  EXPECT_TRUE(ha) << "alive until the end of the frame";
  EXPECT_EQ(ha.Get(), &a);
  Frame();
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(hc);
  EXPECT_EQ(hr.Get(), nullptr);
  // New objects take the freed slots; the old handles must not see them.
  GameObject& b = GameObject::Create("B");
  b.AddComponent<Recorder>();
  // With equal indexes, the index alone cannot tell the old object from the new one, so the checks
  // below show that a handle compares more than that.
  EXPECT_EQ(b.id().index, ha.id().index) << "test premise: the slot is reused";
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hr);
  EXPECT_TRUE(b.handle());
  EXPECT_EQ(Handle<GameObject>(), nullptr);
}

TEST_F(DestroyTest, DestroyingAComponentLeavesTheObject) {
  GameObject& o = GameObject::Create("O");
  Recorder& r = o.AddComponent<Recorder>();
  r.recordFrames = false;
  Destroy(r);
  EXPECT_EQ(o.GetComponent<Recorder>(), &r) << "still attached until the end of the frame";
  Frame();
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(o.handle());
  // Awake and OnEnable ran when the component was added. The removal comes before the first frame
  // could call Start, but disable and destroy still follow in pairs with them.
  EXPECT_EQ(Journal(), (Calls{"O:Awake", "O:OnEnable", "O:OnDisable", "O:OnDestroy"}))
      << "destroyed before its first frame: never starts";
}

TEST_F(DestroyTest, OnDestroyOnlyForObjectsThatWereOnceActive) {
  GameObject& never = GameObject::Create("Never");
  // Switched off before the recorder is added, so that script never wakes up and gets no
  // OnDestroy.
  never.SetActive(false);
  never.AddComponent<Recorder>();
  GameObject& was = GameObject::Create("Was");
  was.AddComponent<Recorder>().recordFrames = false;
  // The recorder was awake by then. Its OnDisable is sent here, before the journal is cleared, so
  // only OnDestroy remains for later.
  was.SetActive(false);
  Journal().clear();
  Destroy(never);
  Destroy(was);
  Frame();
  EXPECT_EQ(Journal(), (Calls{"Was:OnDestroy"}));
}

TEST_F(DestroyTest, DestroyInsideOnDestroyIsHandledInTheSamePass) {
  struct Chain : Component {
    Handle<GameObject> next;
    void OnDestroy() override {
      Note(gameObject().name() + ":OnDestroy");
      // Asks for another removal while removals are being carried out. The single frame below must
      // handle this late request too, not leave it for the next one.
      if (next) Destroy(*next);
    }
  };
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  a.AddComponent<Chain>().next = b.handle();
  // Its own next stays empty, which ends the chain.
  b.AddComponent<Chain>();
  Destroy(a);
  Frame();
  EXPECT_EQ(Journal(), (Calls{"A:OnDestroy", "B:OnDestroy"}));
  EXPECT_EQ(FindGameObject("B"), nullptr);
}

}  // namespace
}  // namespace rj::test
