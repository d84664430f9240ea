#pragma once
// Free functions on scene objects: destroy, keep across loads, find, and
// instantiate object templates.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace rj {

/// Destroys the object (with its components and children) after `delay` scaled
/// seconds, at the deferred-destroy point of the frame (after LateUpdate). The
/// object stays alive and usable until then; teardown runs OnDisable (for
/// enabled components of active objects), then OnDestroy (if Awake ran).
void Destroy(GameObject& object, float delay = 0.0f);
/// Same for one component.
void Destroy(Component& component, float delay = 0.0f);
/// Tears down at once. Never call it on an object from one of that object's own
/// callbacks; it exists for tools and tests.
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);
/// Keeps a root object (and its hierarchy) across single scene loads. A child
/// is refused with a warning. Accepts a component on a root object too.
void DontDestroyOnLoad(GameObject& object);
inline void DontDestroyOnLoad(Component& component) { DontDestroyOnLoad(component.gameObject()); }

namespace detail {
/// Visits every object of every loaded scene and of the kept-objects scene,
/// depth first, until `visit` returns true.
void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit);
}  // namespace detail

/// The first T on an active object (or any object with includeInactive) over all loaded scenes.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  detail::VisitObjects(includeInactive, [&](GameObject& g) {
    found = g.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}
/// Every T on active objects (or all objects with includeInactive) over all loaded scenes.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  detail::VisitObjects(includeInactive, [&](GameObject& g) {
    for (Component* c : g.components())
      if (T* t = ComponentCast<T>(c)) out.push_back(t);
    return false;
  });
  return out;
}
/// The first active object with this name, or null.
GameObject* FindGameObject(std::string_view name);
/// The first active object with this tag, or null.
GameObject* FindWithTag(std::string_view tag);

/// A recipe for a hierarchy of objects (the engine's "prefab"): `build` gets
/// the freshly created root and adds components, children and field values,
/// including references to the template's own parts.
struct ObjectTemplate {
  std::string name;
  std::function<void(GameObject& root)> build;
  /// Active flag of the created root (the original's flag is copied).
  bool active = true;

  explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds an instance named "<name>(Clone)" (under `parent` if given, local
/// pose as the builder leaves it), then runs Awake/OnEnable for the parts
/// active in the hierarchy, inside this call. Start runs before their first Update.
GameObject& Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
/// Same, then places the root at a world position and rotation.
GameObject& Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

/// Returns the component of type T on a fresh instance of `original`, or null.
template <class T>
T* InstantiateAs(const ObjectTemplate& original, Transform* parent = nullptr) {
  return Instantiate(original, parent).template GetComponent<T>();
}

}  // namespace rj
