#pragma once
// GameObject: a named node of a scene with a Transform, a tag, a layer, an
// active flag and an ordered list of components it owns.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component_cast.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace rj {

class Component;
class Scene;
struct EngineAccess;

namespace detail {
/// Set while AddComponent constructs a component, so its base constructor knows its object.
struct ComponentConstruction {
  explicit ComponentConstruction(GameObject* owner);
  ~ComponentConstruction();
  GameObject* previous;
};
}  // namespace detail

class GameObject final : public Object {
 public:
  ~GameObject() override;

  /// Creates an active object in the active scene, or as a child of `parent`
  /// (in the parent's scene, local pose identity). Owned by the runtime.
  static GameObject& Create(std::string name, Transform* parent = nullptr);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// Tag, "Untagged" by default; compared as an exact string.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer number in [0, 31]; out-of-range values are refused with an error log.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  /// Counter that grows whenever any game object's layer changes.
  static std::uint64_t layerChanges();

  /// Sets the object's own active flag; runs Awake/OnEnable or OnDisable for
  /// the parts of the hierarchy whose activeInHierarchy changes.
  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  /// The scene this object belongs to.
  Scene& scene() const;

  /// Creates a T (constructed with `args`), attaches it and returns it. On a
  /// live active object Awake and OnEnable run inside this call; on an object
  /// being built by a scene or template they run when the build ends.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    std::unique_ptr<T> made;
    {
      detail::ComponentConstruction scope(this);
      made = std::make_unique<T>(std::forward<A>(args)...);
    }
    T& ref = *made;
    Attach(std::move(made));
    return ref;
  }

  /// First component that is a T (in insertion order), or null. GetComponent<Transform>() gives the transform.
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (Component* c : components_)
        if (T* t = ComponentCast<T>(c)) return t;
      return nullptr;
    }
  }
  /// Every component that is a T, in insertion order.
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
  }
  /// First T on this object or a descendant (depth first), skipping objects
  /// that are inactive in the hierarchy unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every T on this object and its descendants, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// First T on this object or an ancestor, skipping inactive objects unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject& g = t->gameObject();
      if (!includeInactive && !g.activeInHierarchy_) continue;
      if (T* c = g.GetComponent<T>()) return c;
    }
    return nullptr;
  }

  /// All components in insertion order (read-only view).
  const std::vector<Component*>& components() const { return components_; }
  Handle<GameObject> handle() { return Handle<GameObject>(this); }

  /// True once Destroy has been called on it without a delay (it stays alive
  /// until the deferred removal at the end of the frame, but no longer starts).
  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class Transform;
  friend class Component;
  friend struct EngineAccess;
  GameObject(std::string name, Scene* scene);

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (Component* c : components_)
      if (T* t = ComponentCast<T>(c)) out.push_back(t);
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_) AppendComponents(out);
    for (Transform* child : transform_.children()) child->gameObject().CollectInChildren(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool building_ = false;  // created by a scene or template build that has not ended yet
  bool destroyRequested_ = false;
  bool tornDown_ = false;
  Scene* scene_;
  Transform transform_;
  std::vector<Component*> components_;  // owned
};

}  // namespace rj

#include "platform/engine/component.h"

namespace rj {

template <class T>
T* Component::GetComponent() const {
  return gameObject_->template GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->template GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->template GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->template GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->template GetComponentInParent<T>(includeInactive);
}

inline Transform& Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::name() const { return gameObject_->name(); }
inline bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
inline const std::string& Component::tag() const { return gameObject_->tag(); }

}  // namespace rj
