/*
 * Scene nodes are created, switched on and off, and given components here, while lifecycle
 * callbacks are left to EngineAccess. AddComponent publishes the owner through a thread-local
 * pointer during construction, then Attach takes ownership and triggers the refresh that may wake
 * the component.
 */
#include "platform/engine/game_object.h"

#include <cstdlib>

#include "platform/engine/engine_state.h"

namespace rj {
namespace {
thread_local GameObject* t_constructingOwner = nullptr;
}

namespace detail {
// Keeping the previous owner allows nesting: when a component's constructor adds another
// component, leaving the inner scope restores the outer owner, even on an exception.
ComponentConstruction::ComponentConstruction(GameObject* owner) : previous(t_constructingOwner) {
  t_constructingOwner = owner;
}
ComponentConstruction::~ComponentConstruction() { t_constructingOwner = previous; }
}  // namespace detail

GameObject* ConstructingOwner() { return t_constructingOwner; }

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene), transform_(this) {}

GameObject::~GameObject() {
  for (Component* c : components_) delete c;
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  Scene& scene = parent ? parent->gameObject().scene() : detail::ActiveScene();
  return EngineAccess::NewObject(std::move(name), scene, parent);
}

Scene& GameObject::scene() const { return *scene_; }

namespace {
std::uint64_t g_layerChanges = 0;
}  // namespace

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  if (layer_ != layer) ++g_layerChanges;
  layer_ = layer;
}

std::uint64_t GameObject::layerChanges() { return g_layerChanges; }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  EngineAccess::HierarchyChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.release();
  components_.push_back(raw);
  // During a build EndBuild does this refresh instead; after teardown the component is still owned
  // but gets no callbacks.
  if (!building_ && !tornDown_) EngineAccess::Refresh(*raw);
}

}  // namespace rj
