// Activation, enabling, Start and teardown of components; the per-phase call
// lists; build contexts. The order of lifecycle calls is documented in
// component.h and engine.h and pinned by lifecycle_test.cpp.

#include <algorithm>
#include <deque>

#include "platform/engine/engine_state.h"

namespace rj {

using detail::State;

GameObject& EngineAccess::NewObject(std::string name, Scene& scene, Transform* parent) {
  auto* g = new GameObject(std::move(name), &scene);
  auto& st = State();
  if (!st.buildStack.empty()) {
    g->building_ = true;
    st.buildStack.back().push_back(g->id());
  }
  if (parent) {
    g->transform_.parent_ = parent;
    parent->children_.push_back(&g->transform_);
    g->scene_ = parent->gameObject_->scene_;
    g->activeInHierarchy_ = parent->gameObject_->activeInHierarchy_;
  } else {
    scene.roots_.push_back(g);
  }
  return *g;
}

void EngineAccess::SetSceneRecursive(GameObject& g, Scene* scene) {
  g.scene_ = scene;
  for (Transform* c : g.transform_.children_) SetSceneRecursive(*c->gameObject_, scene);
}

namespace {

void UpdateActiveFlags(GameObject& g, bool parentActive, std::vector<ObjectId>& changed) {
  const bool now = g.activeSelf() && parentActive;
  if (now == g.activeInHierarchy()) return;  // children are consistent already
  EngineAccess::SetActiveInHierarchy(g, now);
  changed.push_back(g.id());
  for (Transform* c : g.transform().children()) UpdateActiveFlags(c->gameObject(), now, changed);
}

}  // namespace

void EngineAccess::SetActiveInHierarchy(GameObject& g, bool active) { g.activeInHierarchy_ = active; }

void EngineAccess::HierarchyChanged(GameObject& g) {
  const Transform* parent = g.transform_.parent_;
  const bool parentActive = !parent || parent->gameObject_->activeInHierarchy_;
  // Scratch lists reused across calls, one per nesting level (a callback below
  // may change the hierarchy again), so activating objects does not allocate.
  static std::deque<std::vector<ObjectId>> buffers;
  static std::size_t depth = 0;
  if (depth == buffers.size()) buffers.emplace_back();
  std::vector<ObjectId>& changed = buffers[depth++];
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  changed.clear();
  UpdateActiveFlags(g, parentActive, changed);
  // Callbacks may rearrange the hierarchy; ids make removed objects drop out.
  for (ObjectId id : changed) {
    if (auto* o = static_cast<GameObject*>(Object::Lookup(id))) RefreshObject(*o);
  }
}

void EngineAccess::RefreshObject(GameObject& g) {
  if (g.building_ || g.tornDown_) return;
  // Index loop: an Awake may add components to this object.
  for (std::size_t i = 0; i < g.components_.size(); ++i) {
    Component* c = g.components_[i];
    Refresh(*c);
  }
}

void EngineAccess::Refresh(Component& c) {
  GameObject& g = *c.gameObject_;
  if (c.tornDown_ || g.tornDown_) return;
  auto live = [&] { return g.activeInHierarchy_ && !g.building_ && !g.tornDown_ && !c.tornDown_; };
  if (live() && !c.awoken_) {
    c.awoken_ = true;
    GuardedCall([&] { c.Awake(); });
  }
  const bool wantEnabled = live() && c.enabled_;
  if (wantEnabled && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    GuardedCall([&] { c.OnEnable(); });
    // OnEnable may have disabled it again; then OnDisable has already run.
    if (c.enabledCalled_ && !c.tornDown_) {
      if (c.started_) {
        RegisterCalls(c);
      } else {
        QueueStart(c);
      }
    }
  } else if (!wantEnabled && c.enabledCalled_) {
    c.enabledCalled_ = false;
    UnregisterCalls(c);
    RemoveFromStartQueue(c);
    GuardedCall([&] { c.OnDisable(); });
  }
  // Deactivation (not disabling) kills the component's routines.
  if (!g.activeInHierarchy_ && c.coroutineCount_ > 0) detail::StopAllRoutines(c);
}

void EngineAccess::RegisterCalls(Component& c) {
  auto& st = State();
  for (int k = 0; k < 3; ++k) {
    if (!(c.wantsCalls_ & (1u << k)) || c.listIndex_[k] >= 0) continue;
    auto& list = st.calls[k];
    c.listIndex_[k] = static_cast<std::int32_t>(list.items.size());
    list.items.push_back(&c);
  }
}

void EngineAccess::UnregisterCall(Component& c, int k) {
  const std::int32_t idx = c.listIndex_[k];
  if (idx < 0) return;
  auto& list = State().calls[k];
  list.items[static_cast<std::size_t>(idx)] = nullptr;
  c.listIndex_[k] = -1;
  ++list.holes;
}

void EngineAccess::UnregisterCalls(Component& c) {
  for (int k = 0; k < 3; ++k) UnregisterCall(c, k);
}

void EngineAccess::CompactCalls(detail::CallList& list, int k) {
  if (list.holes == 0 || list.walking > 0) return;
  std::size_t w = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    c->listIndex_[k] = static_cast<std::int32_t>(w);
    list.items[w++] = c;
  }
  list.items.resize(w);
  list.holes = 0;
}

namespace {

template <int K>
inline void CallPhase(Component* c) {
  if constexpr (K == detail::kFixedCall) {
    c->FixedUpdate();
  } else if constexpr (K == detail::kUpdateCall) {
    c->Update();
  } else {
    c->LateUpdate();
  }
}

template <int K>
void Walk(detail::CallList& list) {
  ++list.walking;
  // Components added during the pass are not called until the next one.
  const std::size_t n = list.items.size();
  std::size_t i = 0;
  while (i < n) {
    // One try block around the whole walk; after an exception the walk goes on with the next component.
    try {
      for (; i < n; ++i) {
        Component* c = list.items[i];
        if (c) CallPhase<K>(c);
      }
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception: ") + e.what());
      ++i;
    } catch (...) {
      Log::Error("Exception: unknown");
      ++i;
    }
  }
  --list.walking;
}

}  // namespace

void EngineAccess::Dispatch(int k) {
  auto& list = State().calls[k];
  switch (k) {
    case detail::kFixedCall:
      Walk<detail::kFixedCall>(list);
      break;
    case detail::kUpdateCall:
      Walk<detail::kUpdateCall>(list);
      break;
    default:
      Walk<detail::kLateCall>(list);
      break;
  }
  CompactCalls(list, k);
}

void EngineAccess::QueueStart(Component& c) {
  if (c.startIndex_ >= 0) return;
  auto& q = State().startQueue;
  c.startIndex_ = static_cast<std::int32_t>(q.size());
  q.push_back(&c);
}

void EngineAccess::RemoveFromStartQueue(Component& c) {
  if (c.startIndex_ < 0) return;
  State().startQueue[static_cast<std::size_t>(c.startIndex_)] = nullptr;
  c.startIndex_ = -1;
}

bool EngineAccess::PendingDestroy(const Component& c) {
  if (c.destroyRequested_) return true;
  for (const Transform* t = &c.gameObject_->transform_; t; t = t->parent_)
    if (t->gameObject_->destroyRequested_) return true;
  return false;
}

void EngineAccess::FlushStarts() {
  auto& q = State().startQueue;
  // Starts may enable or create components; those join the same flush.
  for (std::size_t i = 0; i < q.size(); ++i) {
    Component* c = q[i];
    if (!c) continue;
    q[i] = nullptr;
    c->startIndex_ = -1;
    if (c->started_ || !c->enabledCalled_ || c->tornDown_) continue;
    // A component about to be removed (a duplicate singleton that destroyed
    // itself in Awake) never starts.
    if (PendingDestroy(*c)) continue;
    c->started_ = true;
    GuardedCall([&] { c->Start(); });
    if (c->tornDown_) continue;
    GuardedCall([&] {
      Routine r = c->StartRoutine();
      if (r) c->StartCoroutine(std::move(r));
    });
    if (c->enabledCalled_ && !c->tornDown_) RegisterCalls(*c);
  }
  q.clear();
}

void EngineAccess::BeginBuild() { State().buildStack.emplace_back(); }

void EngineAccess::EndBuild() {
  auto& st = State();
  std::vector<ObjectId> built = std::move(st.buildStack.back());
  st.buildStack.pop_back();
  if (!st.buildStack.empty()) {
    // A nested build (a template instantiated by a builder) wakes up with the outer one.
    auto& outer = st.buildStack.back();
    outer.insert(outer.end(), built.begin(), built.end());
    return;
  }
  for (ObjectId id : built)
    if (auto* g = static_cast<GameObject*>(Object::Lookup(id))) g->building_ = false;
  for (ObjectId id : built)
    if (auto* g = static_cast<GameObject*>(Object::Lookup(id))) RefreshObject(*g);
}

namespace {

void CollectSubtree(GameObject& g, std::vector<ObjectId>& out) {
  out.push_back(g.id());
  for (Transform* c : g.transform().children()) CollectSubtree(c->gameObject(), out);
}

}  // namespace

void EngineAccess::TearDown(Component& c) {
  if (c.tornDown_) return;
  c.tornDown_ = true;
  GameObject& g = *c.gameObject_;
  RemoveFromStartQueue(c);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    UnregisterCalls(c);
    GuardedCall([&] { c.OnDisable(); });
  }
  UnregisterCalls(c);
  if (c.coroutineCount_ > 0) detail::StopAllRoutines(c);
  if (c.invokeCount_ > 0) detail::CancelInvokes(c);
  if (c.awoken_) GuardedCall([&] { c.OnDestroy(); });
  // OnDestroy may have started routines or invokes again.
  if (c.coroutineCount_ > 0) detail::StopAllRoutines(c);
  if (c.invokeCount_ > 0) detail::CancelInvokes(c);
  std::erase(g.components_, &c);
  delete &c;
}

void EngineAccess::TearDown(GameObject& root) {
  if (root.tornDown_) return;
  // Lists of an earlier teardown are borrowed and handed back when this one ends.
  struct Borrowed {
    detail::TeardownLists lists;
    Borrowed() {
      auto& spare = State().spareTeardownLists;
      if (spare.empty()) return;
      lists = std::move(spare.back());
      spare.pop_back();
    }
    ~Borrowed() {
      lists.ids.clear();
      lists.objects.clear();
      State().spareTeardownLists.push_back(std::move(lists));
    }
  } borrowed;
  std::vector<ObjectId>& ids = borrowed.lists.ids;
  std::vector<GameObject*>& objects = borrowed.lists.objects;
  CollectSubtree(root, ids);
  objects.reserve(ids.size());
  for (ObjectId id : ids) {
    auto* g = static_cast<GameObject*>(Object::Lookup(id));
    if (!g || g->tornDown_) continue;
    g->tornDown_ = true;
    for (Component* c : g->components_) c->tornDown_ = true;
    objects.push_back(g);
  }
  // OnDisable for the whole hierarchy first, then OnDestroy, as a scene unload does.
  for (GameObject* g : objects) {
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i];
      RemoveFromStartQueue(*c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        UnregisterCalls(*c);
        GuardedCall([&] { c->OnDisable(); });
      }
      UnregisterCalls(*c);
      if (c->coroutineCount_ > 0) detail::StopAllRoutines(*c);
      if (c->invokeCount_ > 0) detail::CancelInvokes(*c);
    }
  }
  for (GameObject* g : objects) {
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i];
      if (c->awoken_) GuardedCall([&] { c->OnDestroy(); });
    }
  }
  // Unlink the hierarchy from its parent or scene, then free it bottom-up.
  Transform& t = root.transform_;
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else if (root.scene_) {
    std::erase(root.scene_->roots_, &root);
  }
  struct Free {
    static void Run(GameObject* g) {
      // Children created by teardown callbacks go too, without callbacks.
      for (Transform* c : g->transform_.children_) Run(c->gameObject_);
      for (Component* c : g->components_) {
        c->tornDown_ = true;
        EngineAccess::RemoveFromStartQueue(*c);
        EngineAccess::UnregisterCalls(*c);
        if (c->coroutineCount_ > 0) detail::StopAllRoutines(*c);
        if (c->invokeCount_ > 0) detail::CancelInvokes(*c);
      }
      delete g;
    }
  };
  Free::Run(&root);
}

}  // namespace rj
