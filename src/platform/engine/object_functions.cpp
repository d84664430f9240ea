/*
 * Queues destruction, searches the scene hierarchy, moves roots to the kept scene and builds
 * instances from templates. A destroy request stores an id and a due time, which ProcessDestroys
 * later checks against the engine clock before it tears down whatever is still live. Searches
 * share one depth-first walk that stops at the first match. Each build runs the template's
 * callback between BeginBuild and EndBuild.
 */
#include "platform/engine/object_functions.h"

#include <limits>

#include "platform/engine/engine_state.h"

namespace rj {

using detail::State;

namespace {

void RequestDestroy(ObjectId id, float delay) {
  auto& st = State();
  // Minus infinity makes an undelayed request due at any clock value. A delay of 2 at time 10 is
  // due at 12.
  const double due = delay > 0 ? st.time.time + delay : -std::numeric_limits<double>::infinity();
  st.destroys.push_back(detail::DestroyRequest{id, due});
}

// True means stop, and it is passed up through every level of the recursion. Without
// includeInactive, an inactive object hides its whole subtree.
bool VisitTree(GameObject& g, bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  if (!includeInactive && !g.activeInHierarchy()) return false;
  if (visit(g)) return true;
  // Index loop over a copy-free view: a visitor must not restructure the hierarchy.
  const auto& children = g.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i)
    if (VisitTree(children[i]->gameObject(), includeInactive, visit)) return true;
  return false;
}

GameObject* FindFirst(const std::function<bool(GameObject&)>& match) {
  GameObject* found = nullptr;
  detail::VisitObjects(false, [&](GameObject& g) {
    if (!match(g)) return false;
    found = &g;
    return true;
  });
  return found;
}

}  // namespace

void Destroy(GameObject& object, float delay) {
  if (EngineAccess::IsTornDown(object)) return;
  // Only an undelayed request is marked here; an object with a delay left to run stays unmarked.
  if (delay <= 0) EngineAccess::MarkDestroyRequested(object);
  RequestDestroy(object.id(), delay);
}

void Destroy(Component& component, float delay) {
  if (EngineAccess::IsTornDown(component)) return;
  if (delay <= 0) EngineAccess::MarkDestroyRequested(component);
  RequestDestroy(component.id(), delay);
}

void DestroyImmediate(GameObject& object) { EngineAccess::TearDown(object); }
void DestroyImmediate(Component& component) { EngineAccess::TearDown(component); }

void DontDestroyOnLoad(GameObject& object) {
  if (object.transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  Scene* from = EngineAccess::SceneOf(object);
  Scene& kept = detail::KeptScene();
  // Without this return, a second call would list the object twice among the kept roots.
  if (from == &kept) return;
  // Leaves the old root list before joining the kept one, so a walk over all scenes meets the
  // object once.
  if (from) std::erase(EngineAccess::Roots(*from), &object);
  EngineAccess::Roots(kept).push_back(&object);
  EngineAccess::SetSceneRecursive(object, &kept);
}

GameObject* FindGameObject(std::string_view name) {
  return FindFirst([&](GameObject& g) { return g.name() == name; });
}

GameObject* FindWithTag(std::string_view tag) {
  return FindFirst([&](GameObject& g) { return g.CompareTag(tag); });
}

GameObject& Instantiate(const ObjectTemplate& original, Transform* parent) {
  EngineAccess::BeginBuild();
  GameObject& root = GameObject::Create(original.name + "(Clone)", parent);
  // Cleared before the builder runs, so parts are added to a root that is already inactive.
  if (!original.active) root.SetActive(false);
  if (original.build) {
    GuardedCall([&] { original.build(root); });
  } else {
    // An empty template still yields a bare "(Clone)" root, so the returned reference is valid.
    Log::Error("The Object you want to instantiate is null.");
  }
  EngineAccess::EndBuild();
  return root;
}

GameObject& Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation, Transform* parent) {
  EngineAccess::BeginBuild();
  GameObject& root = GameObject::Create(original.name + "(Clone)", parent);
  if (!original.active) root.SetActive(false);
  if (original.build) {
    GuardedCall([&] { original.build(root); });
  } else {
    Log::Error("The Object you want to instantiate is null.");
  }
  // Set after the builder, so it overrides any root pose the builder chose, and before EndBuild,
  // so the build ends with the final pose.
  root.transform().SetPositionAndRotation(position, rotation);
  EngineAccess::EndBuild();
  return root;
}

namespace detail {

void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  auto& st = State();
  auto visitScene = [&](Scene& s) {
    const auto& roots = EngineAccess::Roots(s);
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (VisitTree(*roots[i], includeInactive, visit)) return true;
    return false;
  };
  for (std::size_t i = 0; i < st.scenes.size(); ++i)
    if (visitScene(*st.scenes[i])) return;
  // Visited last, so a match in a loaded scene wins over one in the kept scene.
  if (st.keptScene) visitScene(*st.keptScene);
}

void ProcessDestroys() {
  auto& st = State();
  if (st.destroys.empty()) return;
  const double now = st.time.time;
  // Teardown callbacks may request more destroys; they are handled in this pass if due.
  std::size_t w = 0;
  // Teardown may append to this vector and move its storage, hence the index loop, the size read
  // again on each pass and the request copied by value. Requests not yet due are packed to the
  // front: at time 10, dues of 12 and 5 keep 12 in slot 0, process 5 and shrink the list to one.
  for (std::size_t i = 0; i < st.destroys.size(); ++i) {
    const DestroyRequest req = st.destroys[i];
    if (req.due > now) {
      st.destroys[w++] = req;
      continue;
    }
    Object* o = Object::Lookup(req.id);
    // Null when the object has already gone, for example through a second request for the same id.
    if (!o) continue;
    if (auto* g = dynamic_cast<GameObject*>(o)) {
      EngineAccess::TearDown(*g);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      EngineAccess::TearDown(*c);
    }
  }
  st.destroys.resize(w);
}

}  // namespace detail
}  // namespace rj
