#pragma once
// ModalStack: one modal on screen at a time. It watches its modals (fixed
// ones, and every child of a container, where reward panels are placed).
// When a modal opens while another one shows, the one showing waits: it stays
// open but is hidden and takes no touches until the newer one closes, then it
// comes back. Modals that open in the same frame wait in the order listed.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class GameObject;
}

class ModalStack : public rj::Component {
 public:
  /// Modals by object; set up with the scene.
  std::vector<rj::Handle<rj::GameObject>> modals;
  /// Each child of this object is a modal (may be absent).
  rj::Handle<rj::GameObject> container;

  /// The open modals, oldest first; the last one is the one shown.
  const std::vector<rj::Handle<rj::GameObject>>& open() const { return open_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void SetWaiting(rj::GameObject& modal, bool waiting);

  std::vector<rj::Handle<rj::GameObject>> open_;
};
