#pragma once
// Handle<T>: a weak reference to a GameObject or a Component that reads as
// empty once its target has been removed (after the deferred destroy), even if
// the registry slot is later reused by another object.

#include <cassert>
#include <type_traits>

#include "platform/engine/object.h"

namespace rj {

template <class T>
class Handle {
 public:
  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}
  /// Handle to `target` (empty for null).
  explicit Handle(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  /// Upcast: a Handle<Derived> converts to a Handle<Base>.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Handle(const Handle<U>& other) : id_(other.id()) {}

  static Handle From(T* target) { return Handle(target); }

  /// The target, or null when the handle is empty or the target has been removed.
  T* Get() const {
    Object* o = Object::Lookup(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  /// True while the target is alive (it stays alive until the deferred removal).
  explicit operator bool() const { return Object::Lookup(id_) != nullptr; }
  /// Member access; asserts that the target is alive.
  T* operator->() const {
    T* t = Get();
    assert(t && "access through a handle to a destroyed object");
    return t;
  }
  T& operator*() const { return *operator->(); }

  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return !static_cast<bool>(*this); }

 private:
  ObjectId id_;
};

/// Handle to `target` with the target's own type.
template <class T>
Handle<T> MakeHandle(T* target) {
  return Handle<T>(target);
}
template <class T>
Handle<T> MakeHandle(T& target) {
  return Handle<T>(&target);
}

/// A handle to a U when the handle's target is (dynamically) a U, else empty.
template <class U, class T>
Handle<U> HandleCast(const Handle<T>& h) {
  return Handle<U>(dynamic_cast<U*>(h.Get()));
}

}  // namespace rj
