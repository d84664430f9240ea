// Scene loading: timing, objects kept across loads, the scene-loaded event,
// background loads with progress and activation.

#include <algorithm>

#include "engine_fixture.h"
#include "platform/engine/process_state.h"

namespace rj::test {
namespace {

using SceneTest = EngineTest;

/// A run-wide singleton: the first copy keeps itself across loads, later ones remove themselves.
class Keeper : public Recorder {
 public:
  // Shared by the whole run, not by one test. Other tests here also load Menu and so fill it,
  // which is why the test that checks the keeper empties it before it starts.
  static inline Handle<Keeper> instance;
  void Awake() override {
    Recorder::Awake();
    // A set handle means this is a second copy. The early return keeps the handle on the first
    // copy, and the second is never marked to survive loads.
    if (instance) {
      // The removal is not immediate: the copy still gets its OnEnable, and its OnDisable and
      // OnDestroy come after the frame's Start calls.
      Destroy(gameObject());
      return;
    }
    instance = MakeHandle(*this);
    DontDestroyOnLoad(gameObject());
  }
};

// The order of registration gives the build index: Menu is 0 and Game is 1, and the tests load by
// index as well as by name. Swapping the two breaks them.
void RegisterScenes() {
  SceneManager::RegisterScene("Menu", [](Scene& s) {
    s.CreateObject("MenuObj").AddComponent<Recorder>().recordFrames = false;
    s.CreateObject("Keeper").AddComponent<Keeper>().recordFrames = false;
  });
  SceneManager::RegisterScene(
      "Game", [](Scene& s) { s.CreateObject("GameObj").AddComponent<Recorder>().recordFrames = false; });
}

TEST_F(SceneTest, LoadCompletesNextFrameTearsDownOldAndKeepsPersistentObjects) {
  Keeper::instance = {};
  RegisterScenes();
  // The event writes to the same journal as the components, so its place among their calls can be
  // compared: after OnEnable, before Start.
  SceneManager::sceneLoaded().Subscribe([](Scene& s, LoadSceneMode) { Note("loaded " + s.name()); });
  SceneManager::LoadScene(0);
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  // Drops what the first load wrote, so the comparison below holds the second load alone.
  Journal().clear();

  SceneManager::LoadScene("gAmE");  // names match case-insensitively
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu") << "the current frame finishes in the old scene";
  Frame();
  // The old scene is torn down completely before anything in the new one wakes.
  EXPECT_EQ(Journal(), (Calls{"MenuObj:OnDisable", "MenuObj:OnDestroy", "GameObj:Awake", "GameObj:OnEnable",
                              "loaded Game", "GameObj:Start"}))
      << "the kept object gets no new Awake or Start";
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  ASSERT_TRUE(Keeper::instance);
  EXPECT_EQ(Keeper::instance->gameObject().scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(FindObjectOfType<Keeper>(), Keeper::instance.Get()) << "finds kept objects too";

  // Reloading the scene that held it makes a second copy, which removes itself.
  Journal().clear();
  SceneManager::LoadScene("Menu");
  Frame();
  // The second copy is gone by the end of the frame that built it, so the search finds just the
  // kept one.
  EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u);
  // The copy destroyed itself in Awake: it never starts.
  EXPECT_EQ(Journal(),
            (Calls{"GameObj:OnDisable", "GameObj:OnDestroy", "MenuObj:Awake", "MenuObj:OnEnable", "Keeper:Awake",
                   "Keeper:OnEnable", "loaded Menu", "MenuObj:Start", "Keeper:OnDisable", "Keeper:OnDestroy"}));
  Keeper::instance = {};
}

TEST_F(SceneTest, BackgroundLoadStopsAtNinetyPercentUntilActivationAllowed) {
  RegisterScenes();
  auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  // Held back before any frame runs, so the load has no chance to activate first.
  op->SetAllowSceneActivation(false);
  EXPECT_EQ(op->progress(), 0.0f);
  Frames(3);
  // 0.9 is the ceiling while activation is withheld: three frames do not move it further, and
  // nothing of the scene has been built yet.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(FindGameObject("GameObj"), nullptr);

  auto later = SceneManager::LoadSceneAsync("Menu");
  Frames(2);
  EXPECT_FALSE(later->isDone()) << "later loads queue behind the waiting one";

  op->SetAllowSceneActivation(true);
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
  // The queued load needs a frame of its own after the one that finished the first load.
  Frame();
  EXPECT_TRUE(later->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
}

TEST_F(SceneTest, SimulatedLoadFramesShowProgress) {
  RegisterScenes();
  // The 0.9 before activation is spread over the three frames: 0.3, then 0.6. The third frame also
  // activates the scene, so it reads 1 and not 0.9.
  SceneManager::SetSimulatedLoadFrames(3);
  auto op = SceneManager::LoadSceneAsync(1);
  std::vector<float> progress;
  for (int i = 0; i < 4; ++i) {
    Frame();
    progress.push_back(op->progress());
  }
  EXPECT_FLOAT_EQ(progress[0], 0.3f);
  EXPECT_FLOAT_EQ(progress[1], 0.6f);
  EXPECT_EQ(progress[2], 1.0f);
  EXPECT_TRUE(op->isDone());
}

TEST_F(SceneTest, UnknownScenesAndChildrenKeptAcrossLoadsAreRefused) {
  RegisterScenes();
  LogCapture log;
  // Only indexes 0 and 1 are registered, so 7 is as unknown as the name. Each call logs once, and
  // the background form returns null, which a caller has to check for.
  SceneManager::LoadScene("Nowhere");
  EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
  EXPECT_EQ(log.CountContaining("couldn't be loaded"), 2);

  GameObject& parent = GameObject::Create("Parent");
  GameObject& child = GameObject::Create("Child", &parent.transform());
  // The refusal leaves the child where it was, under a parent that belongs to the old scene, so
  // the next load removes both.
  DontDestroyOnLoad(child);
  EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects."));
  SceneManager::LoadScene("Game");
  Frame();
  EXPECT_EQ(FindGameObject("Child"), nullptr);
}

TEST_F(SceneTest, TemplatesInstantiatedByTheBuildWakeWithTheScene) {
  // Static, so the build function can use it without a capture when the load runs it later.
  static ObjectTemplate tpl{"Part", [](GameObject& r) { r.AddComponent<Recorder>().recordFrames = false; }};
  SceneManager::RegisterScene("S", [](Scene& s) {
    GameObject& holder = s.CreateObject("Holder");
    // Instantiating inside a build wakes nothing yet: "build done" is noted after this call but
    // stands first in the journal.
    Instantiate(tpl, &holder.transform());
    Note("build done");
  });
  SceneManager::LoadScene("S");
  Frame();
  EXPECT_EQ(Journal(), (Calls{"build done", "Part(Clone):Awake", "Part(Clone):OnEnable", "Part(Clone):Pause(false)",
                              "Part(Clone):Start"}));
}

// Registered for the whole binary; notes only while a test has armed it, and
// the process reset disarms it.
bool armedSceneReset = false;
// The registrations run as this constant is initialised, before the tests start; the value itself
// is not needed. The second one runs only if the first returns true.
[[maybe_unused]] const bool kSceneResetRegistered =
    RegisterSceneLoadReset([] {
      if (armedSceneReset) Note("scene reset");
    }) &&
    RegisterProcessReset([] { armedSceneReset = false; });

TEST_F(SceneTest, SceneStateIsResetAfterTheOldSceneGoesAndBeforeTheNewOneIsBuilt) {
  RegisterScenes();
  SceneManager::LoadScene("Game");
  Frame();
  // Armed after Game has loaded, so only the load of Menu can leave a note.
  armedSceneReset = true;
  Journal().clear();
  SceneManager::LoadScene("Menu");
  Frame();
  const std::vector<std::string> calls = LifecycleCalls();
  // Gives the position of an entry, or the size of the list when it is absent. A missing "scene
  // reset" would therefore count as later than OnDestroy, so its presence is asserted before the
  // order is compared.
  const auto at = [&](const std::string& entry) { return std::find(calls.begin(), calls.end(), entry) - calls.begin(); };
  ASSERT_LT(at("scene reset"), static_cast<long>(calls.size()));
  EXPECT_LT(at("GameObj:OnDestroy"), at("scene reset"));
  EXPECT_LT(at("scene reset"), at("MenuObj:Awake"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "scene reset"), 1);

  ResetProcessState();
  EXPECT_FALSE(armedSceneReset) << "process resets run on ResetProcessState";
}

}  // namespace
}  // namespace rj::test
