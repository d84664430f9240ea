/*
 * Decides once a frame which open modal is seen. LateUpdate gathers the active modals, drops
 * closed ones from open_, appends new ones, then makes all but the last wait through SetWaiting.
 * Waiting modals stay active, since an inactive object would count as closed.
 */
#include "frontend/modal_stack.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"

void ModalStack::SetWaiting(rj::GameObject& modal, bool waiting) {
  auto* group = modal.GetComponent<rj::CanvasGroup>();
  if (group == nullptr) {
    // Without a group the modal was not hidden here, so there is nothing to undo.
    if (!waiting) return;
    group = &modal.AddComponent<rj::CanvasGroup>();
  }
  group->SetAlpha(waiting ? 0.0f : 1.0f);
  group->SetBlocksRaycasts(!waiting);
  group->SetInteractable(!waiting);
}

void ModalStack::LateUpdate() {
  std::vector<rj::GameObject*> active;
  for (const rj::Handle<rj::GameObject>& h : modals)
    if (rj::GameObject* g = h.Get(); g != nullptr && g->activeInHierarchy()) active.push_back(g);
  if (rj::GameObject* c = container.Get())
    for (rj::Transform* child : c->transform().children())
      if (child->gameObject().activeInHierarchy()) active.push_back(&child->gameObject());

  // Closed ones leave the stack, shown again for their next opening.
  std::erase_if(open_, [&](const rj::Handle<rj::GameObject>& h) {
    rj::GameObject* g = h.Get();
    if (g != nullptr && std::find(active.begin(), active.end(), g) != active.end()) return false;
    if (g != nullptr) SetWaiting(*g, false);
    return true;
  });
  for (rj::GameObject* g : active) {
    // Also keeps a modal that is both listed and in the container from entering twice.
    const bool known = std::any_of(open_.begin(), open_.end(), [g](const auto& h) { return h.Get() == g; });
    if (!known) open_.push_back(g->handle());
  }
  for (std::size_t i = 0; i < open_.size(); ++i)
    if (rj::GameObject* g = open_[i].Get()) SetWaiting(*g, i + 1 < open_.size());
}

// Shows waiting modals again, since a disabled stack no longer updates them.
void ModalStack::OnDisable() {
  for (const rj::Handle<rj::GameObject>& h : open_)
    if (rj::GameObject* g = h.Get()) SetWaiting(*g, false);
  open_.clear();
}
