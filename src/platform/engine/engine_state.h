#pragma once
// Internal to the runtime: the engine's mutable state and the friend that
// reaches the private parts of objects, components and scenes. Not for game code.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace rj {

/// Runs a script callback; an exception it throws is logged and the frame goes on.
template <class F>
void GuardedCall(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception: ") + e.what());
  } catch (...) {
    Log::Error("Exception: unknown");
  }
}

namespace detail {

/// A per-phase list of components (FixedUpdate, Update, LateUpdate). Removal
/// leaves a hole that is compacted when no pass is walking the list, so a
/// pass survives components being added or removed by the callbacks it runs.
struct CallList {
  std::vector<Component*> items;
  int holes = 0;
  int walking = 0;
};

enum CallKind { kFixedCall = 0, kUpdateCall = 1, kLateCall = 2 };

struct CoroutineRecord {
  Routine::Handle frame;
  Component* owner = nullptr;
  ObjectId ownerId;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 while the slot is free
  WaitKind kind = WaitKind::None;
  int frameNumber = 0;    // frame in which the current wait began
  bool anchored = false;  // WaitForSeconds: counting has started
  double target = 0;      // seconds to wait, or the clock value to reach
  std::function<bool()> predicate;
  Coroutine waitingOn;             // Nested / Other
  Coroutine nestedChild;           // a nested routine this one owns
  std::vector<Coroutine> joiners;  // routines waiting for this one to end
  bool running = false;
  bool stopRequested = false;
  bool finishing = false;

  Coroutine handle() const;
};

struct CoroutineAccess {
  static Coroutine Make(std::uint32_t index, std::uint32_t generation) { return Coroutine(index, generation); }
  static std::uint32_t Index(Coroutine c) { return c.index_; }
  static std::uint32_t Generation(Coroutine c) { return c.generation_; }
};

struct InvokeRecord {
  Component* owner;
  std::string name;
  double due;
  double rate;  // 0 for a single call
  std::function<void()> fn;
  bool dead = false;
};

/// What one teardown of a hierarchy collects: its objects' ids, then the
/// objects still to tear down.
struct TeardownLists {
  std::vector<ObjectId> ids;
  std::vector<GameObject*> objects;
};

struct DestroyRequest {
  ObjectId id;
  double due;  // scaled time; -1 for "this frame"
};

struct LoadRequest {
  int buildIndex;
  std::shared_ptr<AsyncOperation> op;  // null for LoadScene
};

struct RegisteredScene {
  std::string name;
  SceneManager::BuildFunction build;
};

struct TimeState {
  double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 0.3333333f;
  int frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
};

struct TrackedTouch {
  int key;  // finger id, or kMouseTouchKey for the mouse-driven touch
  int fingerId;
  Vector2 position, previous;
  bool beganThisFrame = false;
  bool ended = false, canceled = false;
  bool reportedFinal = false;
  int tapCount = 1;
};

using rj::RawInputEvent;

struct InputAxis {
  KeyCode negative = KeyCode::None, positive = KeyCode::None;
  float value = 0;
};

struct InputState {
  /// Touches down at once that the lists have room for from the start (a phone's screen tracks
  /// about ten), so that a touch put down mid-game takes no memory.
  static constexpr std::size_t kReservedTouches = 10;
  InputState() {
    tracked.reserve(kReservedTouches);
    touches.reserve(kReservedTouches);
  }

  std::vector<RawInputEvent> pending;
  // Raw held state (as fed so far).
  bool mouseHeldRaw[3] = {};
  bool keyHeldRaw[kKeyCodeCount] = {};
  // This frame's records.
  bool mouseDown[3] = {}, mouseUp[3] = {}, mouseHeld[3] = {};
  bool keyDown[kKeyCodeCount] = {}, keyUp[kKeyCodeCount] = {}, keyHeld[kKeyCodeCount] = {};
  bool anyKeyDown = false, anyKey = false;
  Vector2 mousePosition;
  std::vector<TrackedTouch> tracked;
  std::vector<Touch> touches;
  double lastTapTime = -1e9;
  Vector2 lastTapPosition;
  int lastTapCount = 0;
  std::map<std::string, InputAxis, std::less<>> axes;
};

struct AppState {
  std::string persistentDataPath;
  std::string identifier = "com.rampjet.game";
  std::string version = "1.0";
  SystemLanguage language = SystemLanguage::English;
  bool playing = true;
  bool mobile = false;
  bool paused = false;  // as delivered to components
  bool pausedRequested = false;
  bool quitPending = false;
  bool quit = false;
  bool startupPauseSent = false;
  std::function<void(const std::string&)> openUrl;
};

struct ScreenState {
  int width = 1080, height = 1920;
  float dpi = 0;
  int sleepTimeout = -2;
};

struct SystemEntry {
  EngineSystem* system;
  int order;
  int sequence;
};

struct EngineState {
  TimeState time;
  InputState input;
  AppState app;
  ScreenState screen;

  // Scenes.
  std::vector<RegisteredScene> registered;
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes; back() is active
  std::unique_ptr<Scene> keptScene;            // DontDestroyOnLoad objects
  std::deque<LoadRequest> loads;
  int simulatedLoadFrames = 1;
  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<const std::string&> sceneUnloaded;

  // Lifecycle.
  CallList calls[3];
  std::vector<Component*> startQueue;
  std::vector<std::vector<ObjectId>> buildStack;
  std::vector<DestroyRequest> destroys;

  // Routines.
  std::vector<std::unique_ptr<CoroutineRecord>> coroutines;
  std::vector<std::uint32_t> freeCoroutines;
  std::vector<Coroutine> frameWaiters, fixedWaiters, endWaiters;

  // Delayed calls.
  std::vector<std::unique_ptr<InvokeRecord>> invokes;
  /// Records of finished or cancelled calls, emptied, for the next calls to
  /// reuse: a call scheduled in a steady frame allocates nothing.
  std::vector<std::unique_ptr<InvokeRecord>> spareInvokes;
  int invokeWalking = 0;
  /// Emptied lists of finished teardowns (one per teardown running inside
  /// another's callbacks), reused so destroying an object mid-game allocates
  /// no list.
  std::vector<TeardownLists> spareTeardownLists;

  // Systems (not owned).
  std::vector<SystemEntry> systems;
  int systemSequence = 0;

  bool inFrame = false;
  std::uint32_t coroutineGeneration = 1;
};

/// The live state; null until first used. Every part of the runtime reaches it
/// many times a frame, so the common path is an inline load.
inline EngineState* g_state = nullptr;
/// Creates the state on first use (possibly during static initialisation).
EngineState& CreateState();
inline EngineState& State() { return g_state ? *g_state : CreateState(); }
/// Replaces the state with a fresh one (objects must already be gone).
void ResetState();

}  // namespace detail

/// The runtime's access to private members of scene types.
struct EngineAccess {
  // Objects.
  static GameObject& NewObject(std::string name, Scene& scene, Transform* parent);
  static void HierarchyChanged(GameObject& g);
  static void SetActiveInHierarchy(GameObject& g, bool active);
  static void RefreshObject(GameObject& g);
  static void Refresh(Component& c);
  static void TearDown(GameObject& g);
  static void TearDown(Component& c);
  static void SetSceneRecursive(GameObject& g, Scene* scene);
  static std::vector<GameObject*>& Roots(Scene& s) { return s.roots_; }
  static Scene* SceneOf(GameObject& g) { return g.scene_; }
  static Scene* NewScene(std::string name, int buildIndex) { return new Scene(std::move(name), buildIndex); }
  static void SetLoaded(Scene& s, bool loaded) { s.loaded_ = loaded; }
  static bool IsBuilding(const GameObject& g) { return g.building_; }
  static bool IsTornDown(const GameObject& g) { return g.tornDown_; }
  static bool IsTornDown(const Component& c) { return c.tornDown_; }
  static bool IsAwoken(const Component& c) { return c.awoken_; }
  static void MarkDestroyRequested(GameObject& g) { g.destroyRequested_ = true; }
  static void MarkDestroyRequested(Component& c) { c.destroyRequested_ = true; }
  static int& CoroutineCount(Component& c) { return c.coroutineCount_; }
  static int& InvokeCount(Component& c) { return c.invokeCount_; }

  // Build contexts (scene builds and template instantiation).
  static void BeginBuild();
  static void EndBuild();

  // Per-phase lists.
  static void RegisterCalls(Component& c);
  static void UnregisterCalls(Component& c);
  static void UnregisterCall(Component& c, int kind);
  static void Dispatch(int kind);
  static void CompactCalls(detail::CallList& list, int kind);
  static void QueueStart(Component& c);
  static void RemoveFromStartQueue(Component& c);
  static void FlushStarts();
  static bool PendingDestroy(const Component& c);

  // Async operations.
  static void AdvanceLoad(AsyncOperation& op, int frames, float progress) {
    op.framesLoading_ = frames;
    op.progress_ = progress;
  }
  static int LoadFrames(const AsyncOperation& op) { return op.framesLoading_; }
  static void CompleteLoad(AsyncOperation& op) {
    op.progress_ = 1;
    op.done_ = true;
  }
};

namespace detail {
// Routines (scheduler.cpp).
Coroutine StartRoutine(Component& owner, Routine::Handle frame);
/// Stops `c` when it belongs to `owner` (any owner when null).
void StopRoutine(Coroutine c, Component* owner);
void StopAllRoutines(Component& owner);
void ResumeFrameWaiters();
void ResumeFixedWaiters();
void ResumeEndOfFrameWaiters();
void ClearRoutines();
// Delayed calls (delayed_calls.cpp).
void RunDueInvokes();
void CancelInvokes(Component& owner);
void ClearInvokes();
// Destroys (object_functions.cpp).
void ProcessDestroys();
// Scenes (scene.cpp).
void ProcessSceneLoads();
void TearDownAllScenes(bool includeKept);
Scene& ActiveScene();
Scene& KeptScene();
// Input (input.cpp).
void SampleInput();
// Application (application.cpp).
void SendPause(bool paused);
void DeliverPendingPause();
void DoQuit();
}  // namespace detail

}  // namespace rj
