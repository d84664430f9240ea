#pragma once
// Scenes: registered by name with a build function (build index = order of
// registration), loaded one at a time ("single" mode) at the start of the
// frame after the request. Objects marked with DontDestroyOnLoad live in a
// separate scene that is never unloaded.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"

namespace rj {

class GameObject;
class Transform;

/// A loaded scene: a name, a build index and the root objects it owns.
class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// Position in the registration order; -1 for the start-up scene and the kept-objects scene.
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  /// Creates an object in this scene (or under `parent`). While the scene is
  /// being built, Awake/OnEnable wait until the build function has returned.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  int rootCount() const { return static_cast<int>(roots_.size()); }
  /// Root objects in creation order (read-only view).
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

 private:
  friend struct EngineAccess;
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  std::string name_;
  int buildIndex_;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

/// Progress of a LoadSceneAsync request. Shared between the caller and the runtime.
class AsyncOperation {
 public:
  /// 0 while queued, 0.9 once loaded but waiting for activation, 1 when done.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowActivation_; }
  /// When false the load stops at 0.9 (and blocks later loads) until set true;
  /// activation then happens at the start of the next frame.
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  /// Raised once when the operation is done (after the scene-loaded event).
  Event<AsyncOperation&> completed;

 private:
  friend struct EngineAccess;
  float progress_ = 0;
  bool done_ = false;
  bool allowActivation_ = true;
  int framesLoading_ = 0;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  using BuildFunction = std::function<void(Scene&)>;

  /// Adds a scene to the build list; its build index is the number of scenes registered before it.
  static void RegisterScene(std::string name, BuildFunction build);
  /// Number of registered scenes.
  static int sceneCountInBuildSettings();
  /// Name of the registered scene with this build index, or "" when out of range.
  static std::string GetSceneNameByBuildIndex(int buildIndex);

  /// Requests a single-mode load by name (case-insensitive; a path's last part
  /// also matches) or build index; it completes at the start of the next frame.
  /// Requests are served in order, at most one per frame. An unknown scene logs an error.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  /// Same load in the background; returns null (after an error log) for an unknown scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  /// The active scene (the last one loaded; a start-up scene before any load).
  /// The reference is valid until that scene is unloaded.
  static Scene& GetActiveScene();
  /// Number of loaded scenes (not counting the kept-objects scene).
  static int sceneCount();
  /// Raised after a scene's objects have had Awake/OnEnable, before their Start.
  static Event<Scene&, LoadSceneMode>& sceneLoaded();
  /// Raised after a scene's objects have been destroyed by a load.
  static Event<const std::string&>& sceneUnloaded();

  /// Frames a background load takes before it reports 0.9 (default 1; the
  /// sync and async paths both complete at the start of the next frame then).
  static void SetSimulatedLoadFrames(int frames);
};

}  // namespace rj
