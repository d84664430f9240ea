#pragma once
// Finding UI components by their kind bit (Component::kinds) instead of a
// dynamic_cast: the UI's per-frame walks look at every component of every node.

#include "platform/engine/game_object.h"

namespace rj::ui_detail {

/// The first component of `go` that is a T (as GetComponent), found by T's kind bit.
template <class T>
T* FindOfKind(const GameObject& go) {
  const std::uint32_t bit = T::KindBit();
  for (Component* c : go.components()) {
    if (c->kinds() & bit) return static_cast<T*>(c);
  }
  return nullptr;
}

}  // namespace rj::ui_detail
