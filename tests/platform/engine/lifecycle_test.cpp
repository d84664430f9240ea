// Order of lifecycle calls for scene objects, instantiated objects and
// objects activated later.

#include "engine_fixture.h"

namespace rj::test {
namespace {

using Lifecycle = EngineTest;

/// Records the value a builder set, to show fields are set before Awake.
class FieldReader : public Component {
 public:
  int value = 0;
  void Awake() override { Note(gameObject().name() + ":Awake value=" + std::to_string(value)); }
};

// The load waits for the next frame, which first runs the builder to its end. Each object then
// gets Awake and OnEnable together, before the next object's Awake. Start comes after sceneLoaded,
// once every object has been woken, so a Start may rely on the Awake of the others.
TEST_F(Lifecycle, SceneObjectsAwakeAllThenStartAllThenFrameCalls) {
  SceneManager::RegisterScene("Level", [](Scene& s) {
    s.CreateObject("A").AddComponent<Recorder>();
    s.CreateObject("B").AddComponent<Recorder>();
    Note("built");  // nothing ran while the scene was being built
  });
  SceneManager::sceneLoaded().Subscribe([](Scene& s, LoadSceneMode) { Note("sceneLoaded " + s.name()); });
  SceneManager::LoadScene("Level");
  EXPECT_TRUE(Journal().empty()) << "a load completes at the start of the next frame";
  Frame(0.02);  // exactly one fixed step
  EXPECT_EQ(Journal(), (Calls{"built", "A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Pause(false)",
                              "B:Pause(false)", "sceneLoaded Level", "A:Start", "B:Start", "A:FixedUpdate",
                              "B:FixedUpdate", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

// AddComponent normally runs Awake inside the call, which would be too early for the value set
// right after it. Instantiate holds the callbacks back until the builder returns, for the root and
// for the children made in it.
TEST_F(Lifecycle, InstantiateInUpdateSetsFieldsBeforeAwakeAndStartsBeforeLateUpdate) {
  ObjectTemplate tpl{"Coin", [](GameObject& root) {
                       root.AddComponent<FieldReader>().value = 7;
                       GameObject& child = GameObject::Create("Child", &root.transform());
                       child.AddComponent<Recorder>();
                     }};
  struct Spawner : Component {
    // Points at the test's local template, which outlives the frame that uses it.
    const ObjectTemplate* tpl = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      // Set before the call, so that Instantiate happens once however many frames run.
      done = true;
      Instantiate(*tpl);
      Note("after Instantiate");
    }
  };
  GameObject::Create("Spawner").AddComponent<Spawner>().tpl = &tpl;
  Frame();
  // The child gets Start and LateUpdate in the frame that made it, but no Update, since that round
  // was already under way. Only the root's name takes the "(Clone)" suffix.
  EXPECT_EQ(Journal(), (Calls{"Coin(Clone):Awake value=7", "Child:Awake", "Child:OnEnable", "after Instantiate",
                              "Child:Start", "Child:LateUpdate"}));
}

// One row of the table: a scenario to run and the complete journal it must leave, so an extra call
// fails as surely as a missing one.
struct Case {
  const char* name;
  std::function<void()> scenario;
  Calls expected;
};

// May be called after Awake and OnEnable have run, because the flag is read only by the per-frame
// calls. Returns its argument so that further calls can be chained.
Recorder& Quiet(Recorder& r) {
  r.recordFrames = false;
  return r;
}

// The table is built before the tests run, so its rows only hold lambdas. The engine is first used
// when the test body calls a scenario, after SetUp.
const Case kCases[] = {
    {"inactive object wakes on first activation, Start before its next Update",
     [] {
       GameObject& o = GameObject::Create("O");
       // Has to come before AddComponent, which would otherwise run Awake and OnEnable at once.
       o.SetActive(false);
       Quiet(o.AddComponent<Recorder>());
       // Steps the engine directly, because the fixture's Frame() is protected and out of reach
       // for a lambda outside the class.
       Engine::Instance().Step(0.02);
       Note("activate");
       o.SetActive(true);
       Note("frame");
       Engine::Instance().Step(0.02);
     },
     {"activate", "O:Awake", "O:OnEnable", "frame", "O:Start"}},
    {"instantiated inactive: no callbacks until activated",
     [] {
       // The last argument, false, makes the instance start inactive. No frame follows the
       // activation below, so Start is not expected.
       GameObject& o =
           Instantiate(ObjectTemplate{"T", [](GameObject& r) { Quiet(r.AddComponent<Recorder>()); }, false});
       Engine::Instance().Step(0.02);
       Note("activate");
       o.SetActive(true);
     },
     {"activate", "T(Clone):Awake", "T(Clone):OnEnable"}},
    {"disabled component: Awake runs, OnEnable and Start wait for enabling",
     [] {
       // Awake depends on the object being active, not on the component being enabled. Disabling
       // inside the builder comes before Awake, so OnEnable does not slip in first.
       GameObject& o =
           Instantiate(ObjectTemplate{"T", [](GameObject& r) { Quiet(r.AddComponent<Recorder>()).SetEnabled(false); }});
       Engine::Instance().Step(0.02);
       Note("enable");
       o.GetComponent<Recorder>()->SetEnabled(true);
       Engine::Instance().Step(0.02);
     },
     {"T(Clone):Awake", "enable", "T(Clone):OnEnable", "T(Clone):Start"}},
    {"deactivate and reactivate: no second Awake or Start",
     [] {
       GameObject& o = GameObject::Create("O");
       Quiet(o.AddComponent<Recorder>());
       Engine::Instance().Step(0.02);
       o.SetActive(false);
       o.SetActive(true);
       Engine::Instance().Step(0.02);
     },
     {"O:Awake", "O:OnEnable", "O:Start", "O:OnDisable", "O:OnEnable"}},
    {"parent deactivation reaches active children only; a child keeps its own flag",
     [] {
       GameObject& p = GameObject::Create("P");
       GameObject& c = GameObject::Create("C", &p.transform());
       GameObject& d = GameObject::Create("D", &p.transform());
       // C is switched off by itself before it has any component, so its Recorder is never woken.
       // Toggling the parent changes what D sees but leaves C's own flag off.
       c.SetActive(false);
       Quiet(c.AddComponent<Recorder>());
       Quiet(d.AddComponent<Recorder>());
       p.SetActive(false);
       p.SetActive(true);
       Note(c.activeSelf() ? "C active" : "C inactive");
     },
     {"D:Awake", "D:OnEnable", "D:OnDisable", "D:OnEnable", "C inactive"}},
    {"disabled in its own Start: no Update, OnDisable once",
     [] {
       struct SelfDisabling : Recorder {
         void Start() override {
           Recorder::Start();
           SetEnabled(false);
         }
       };
       // Not made quiet, so that an unwanted Update would show in the journal. The second step
       // shows that neither Start nor OnDisable is repeated.
       GameObject::Create("O").AddComponent<SelfDisabling>();
       Engine::Instance().Step(0.02);
       Engine::Instance().Step(0.02);
     },
     {"O:Awake", "O:OnEnable", "O:Start", "O:OnDisable"}},
    {"Awake that deactivates its object: no OnEnable",
     [] {
       struct Hider : Recorder {
         void Awake() override {
           Recorder::Awake();
           // The object goes inactive between Awake and OnEnable. As OnEnable never ran, there is
           // no matching OnDisable, and Start does not follow either.
           gameObject().SetActive(false);
         }
       };
       GameObject::Create("O").AddComponent<Hider>();
       Engine::Instance().Step(0.02);
     },
     {"O:Awake"}},
};

class LifecycleTable : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LifecycleTable, Order) {
  GetParam().scenario();
  EXPECT_EQ(Journal(), GetParam().expected) << GetParam().name;
}

// Test names may not contain spaces or punctuation, so the suffix is the row's index; the readable
// name appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(Lifecycle, AddComponentOnLiveObjectRunsAwakeAndOnEnableInsideTheCall) {
  GameObject& o = GameObject::Create("O");
  Quiet(o.AddComponent<Recorder>());
  EXPECT_EQ(Journal(), (Calls{"O:Awake", "O:OnEnable"}));
  EXPECT_TRUE(o.GetComponent<Recorder>()->isActiveAndEnabled());
}

// New is made in the first fixed step and joins the second, with Start run just before it. One
// FixedUpdate in the journal, not two, shows that it took no part in the step that created it.
TEST_F(Lifecycle, NoFrameCallsBeforeStartEvenWhenCreatedDuringFixedUpdate) {
  struct MakesInFixed : Component {
    bool done = false;
    void FixedUpdate() override {
      if (done) return;
      done = true;
      GameObject::Create("New").AddComponent<Recorder>();
    }
  };
  GameObject::Create("Maker").AddComponent<MakesInFixed>();
  Frame(0.04);  // two fixed steps
  EXPECT_EQ(Journal(),
            (Calls{"New:Awake", "New:OnEnable", "New:Start", "New:FixedUpdate", "New:Update", "New:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentLookupsFollowInsertionOrderAndActivity) {
  GameObject& root = GameObject::Create("Root");
  GameObject& hidden = GameObject::Create("Hidden", &root.transform());
  GameObject& shown = GameObject::Create("Shown", &root.transform());
  // Inactive before its component is added, so that component is never woken, yet lookups that
  // include inactive objects must find it.
  hidden.SetActive(false);
  Recorder& first = root.AddComponent<Recorder>();
  Recorder& second = root.AddComponent<Recorder>();
  Recorder& inHidden = hidden.AddComponent<Recorder>();
  Recorder& inShown = shown.AddComponent<Recorder>();

  EXPECT_EQ(root.GetComponent<Recorder>(), &first);
  EXPECT_EQ(root.GetComponents<Recorder>(), (std::vector<Recorder*>{&first, &second}));
  EXPECT_EQ(root.GetComponent<FieldReader>(), nullptr);
  // An object's own components come before those of its children, and the inactive child is left
  // out by default.
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&first, &second, &inShown}));
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 4u);
  // The search begins at the object itself, so an inactive starting object yields nothing unless
  // inactive ones are asked for.
  EXPECT_EQ(hidden.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(hidden.GetComponentInChildren<Recorder>(true), &inHidden);
  EXPECT_EQ(inShown.GetComponentInParent<FieldReader>(), nullptr);
  // The upward search also begins at the object itself, so its own Recorder wins over the two on
  // the root.
  EXPECT_EQ(shown.GetComponentInParent<Recorder>(), &inShown);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 3u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 4u);
  EXPECT_EQ(root.GetComponent<Transform>(), &root.transform());
}

}  // namespace
}  // namespace rj::test
