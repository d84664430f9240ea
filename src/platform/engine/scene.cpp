// Scene registry, single-mode loading (sync and background) and the scene
// that keeps DontDestroyOnLoad objects.

#include <algorithm>
#include <cctype>

#include "platform/engine/engine_state.h"
#include "platform/engine/process_state.h"

namespace rj {

using detail::State;

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters: std::tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Accepts a plain name or a path ("Assets/Scenes/MainGame.unity" style): the last part without extension.
int FindScene(std::string_view name) {
  // The full name is tried first, so a scene registered with a slash or dot in its name still
  // matches itself. Among equal names the earliest registered wins.
  const auto& reg = State().registered;
  for (std::size_t i = 0; i < reg.size(); ++i)
    if (EqualsIgnoreCase(reg[i].name, name)) return static_cast<int>(i);
  std::string_view base = name;
  if (auto slash = base.find_last_of('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
  // Only the last extension goes: "Scenes/Level.1.unity" becomes "Level.1".
  if (auto dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);
  if (base != name)
    for (std::size_t i = 0; i < reg.size(); ++i)
      if (EqualsIgnoreCase(reg[i].name, base)) return static_cast<int>(i);
  return -1;
}

void ReportUnknown(std::string_view what) {
  Log::Error("Scene '" + std::string(what) +
             "' couldn't be loaded because it has not been added to the build settings");
}

bool ValidIndex(int buildIndex) { return buildIndex >= 0 && buildIndex < static_cast<int>(State().registered.size()); }

// Empties the scene's roots and then marks it unloaded; removing it from its owner is left to the
// caller.
void TearDownScene(Scene& scene) {
  auto& roots = EngineAccess::Roots(scene);
  // Teardown callbacks may create objects in the scene being unloaded; they
  // are torn down in a later pass (a few passes at most).
  for (int pass = 0; pass < 4 && !roots.empty(); ++pass) {
    // Works from ids, not pointers, because tearing down one root may destroy others or change the
    // list. An id that no longer resolves is skipped.
    std::vector<ObjectId> ids;
    ids.reserve(roots.size());
    for (GameObject* g : roots) ids.push_back(g->id());
    for (ObjectId id : ids)
      if (auto* g = static_cast<GameObject*>(Object::Lookup(id))) EngineAccess::TearDown(*g);
  }
  // Whatever outlives four passes is torn down one root at a time, with a warning for each.
  while (!roots.empty()) {
    Log::Warning("Objects kept being created while scene '" + scene.name() + "' was unloaded");
    EngineAccess::TearDown(*roots.back());
  }
  EngineAccess::SetLoaded(scene, false);
}

// Replaces all loaded scenes with a new one: tear down the old, run the load resets, build, then
// announce. `buildIndex` must already be valid, as it is not checked here.
void PerformLoad(int buildIndex) {
  auto& st = State();
  // Copy: a build function may register more scenes.
  const detail::RegisteredScene entry = st.registered[static_cast<std::size_t>(buildIndex)];

  // Old scenes go first; the kept-objects scene stays.
  while (!st.scenes.empty()) {
    Scene& old = *st.scenes.front();
    // Copied because the event is raised after the scene has left the list.
    const std::string oldName = old.name();
    TearDownScene(old);
    st.scenes.erase(st.scenes.begin());
    st.sceneUnloaded.Invoke(oldName);
  }
  detail::RunSceneLoadResets();
  // Listed before it is built, so GetActiveScene already returns the new scene inside the build
  // function.
  st.scenes.emplace_back(EngineAccess::NewScene(entry.name, buildIndex));
  Scene& scene = *st.scenes.back();

  EngineAccess::BeginBuild();
  GuardedCall([&] {
    if (entry.build) entry.build(scene);
  });
  EngineAccess::EndBuild();

  // Happens on the first load only, before sceneLoaded listeners run. The flag is set ahead of the
  // call, so a nested load could not send it twice.
  if (!st.app.startupPauseSent) {
    st.app.startupPauseSent = true;
    detail::SendPause(false);
  }
  st.sceneLoaded.Invoke(scene, LoadSceneMode::Single);
}

// A null `op` marks a plain load, which ProcessSceneLoads performs without counting frames.
void Enqueue(int buildIndex, std::shared_ptr<AsyncOperation> op) {
  State().loads.push_back(detail::LoadRequest{buildIndex, std::move(op)});
}

}  // namespace

// The parent's scene takes precedence over this one, so a child is created in the same scene as
// its parent.
GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return EngineAccess::NewObject(std::move(name), parent ? parent->gameObject().scene() : *this, parent);
}

void SceneManager::RegisterScene(std::string name, BuildFunction build) {
  State().registered.push_back(detail::RegisteredScene{std::move(name), std::move(build)});
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(State().registered.size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
  return ValidIndex(buildIndex) ? State().registered[static_cast<std::size_t>(buildIndex)].name : std::string();
}

void SceneManager::LoadScene(std::string_view name) {
  const int index = FindScene(name);
  if (index < 0) return ReportUnknown(name);
  Enqueue(index, nullptr);
}

void SceneManager::LoadScene(int buildIndex) {
  if (!ValidIndex(buildIndex)) return ReportUnknown("build index " + std::to_string(buildIndex));
  Enqueue(buildIndex, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const int index = FindScene(name);
  if (index < 0) {
    ReportUnknown(name);
    return nullptr;
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (!ValidIndex(buildIndex)) {
    ReportUnknown("build index " + std::to_string(buildIndex));
    return nullptr;
  }
  // Shared with the queue, so the load goes ahead even if the caller drops its pointer.
  auto op = std::make_shared<AsyncOperation>();
  Enqueue(buildIndex, op);
  return op;
}

Scene& SceneManager::GetActiveScene() { return detail::ActiveScene(); }

int SceneManager::sceneCount() { return static_cast<int>(State().scenes.size()); }

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return State().sceneLoaded; }
Event<const std::string&>& SceneManager::sceneUnloaded() { return State().sceneUnloaded; }

// At least 1, since ProcessSceneLoads divides by this value.
void SceneManager::SetSimulatedLoadFrames(int frames) { State().simulatedLoadFrames = std::max(1, frames); }

namespace detail {

// Creates an unnamed scene with index -1 on demand, so callers get a scene even before the first
// load. PerformLoad later unloads it like any other.
Scene& ActiveScene() {
  auto& st = State();
  if (st.scenes.empty()) st.scenes.emplace_back(EngineAccess::NewScene("", -1));
  return *st.scenes.back();
}

// Held outside `scenes`, which is why loads don't tear it down and sceneCount leaves it out.
Scene& KeptScene() {
  auto& st = State();
  if (!st.keptScene) st.keptScene.reset(EngineAccess::NewScene("DontDestroyOnLoad", -1));
  return *st.keptScene;
}

// Serves only the front request, so at most one load is performed per call.
void ProcessSceneLoads() {
  auto& st = State();
  if (st.loads.empty()) return;
  LoadRequest& req = st.loads.front();
  if (req.op) {
    AsyncOperation& op = *req.op;
    // With 4 frames needed, successive calls report 0.225, 0.45, 0.675 and 0.9; the min keeps it
    // at 0.9 while activation is withheld.
    const int frames = EngineAccess::LoadFrames(op) + 1;
    const int needed = st.simulatedLoadFrames;
    EngineAccess::AdvanceLoad(op, frames,
                              0.9f * static_cast<float>(std::min(frames, needed)) / static_cast<float>(needed));
    // A background load waits for activation and holds up every load behind it.
    if (frames < needed || !op.allowSceneActivation()) return;
  }
  // Taken off the queue before loading, so requests made by build functions or listeners join
  // behind those already waiting and this one isn't served again.
  const LoadRequest done = std::move(req);
  st.loads.pop_front();
  PerformLoad(done.buildIndex);
  if (done.op) {
    // Completed before the event, so listeners see the finished state.
    EngineAccess::CompleteLoad(*done.op);
    done.op->completed.Invoke(*done.op);
  }
}

// Unlike PerformLoad, this raises no sceneUnloaded events. The kept scene goes last, so its
// objects are still there while the other scenes are torn down.
void TearDownAllScenes(bool includeKept) {
  auto& st = State();
  while (!st.scenes.empty()) {
    TearDownScene(*st.scenes.front());
    st.scenes.erase(st.scenes.begin());
  }
  if (includeKept && st.keptScene) {
    TearDownScene(*st.keptScene);
    st.keptScene.reset();
  }
}

}  // namespace detail
}  // namespace rj
