#pragma once
// SceneSingleton<T>: gives a scene component type one global Instance(),
// found among the loaded scenes or created on demand.

#include <string>
#include <typeinfo>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

namespace core_detail {
/// The unqualified type name of T, as the object created for it is named.
std::string TypeName(const std::type_info& type);
}  // namespace core_detail

template <class T>
class SceneSingleton : public rj::Component {
 public:
  /// The stored instance. When the stored reference is empty or its component
  /// has been destroyed (every scene reload does that), the loaded scenes are
  /// searched for a T; when none exists, a new object named after the type is
  /// created with a T on it. There is no duplicate check: a second T in a
  /// scene stays, and Instance() keeps whichever it found first.
  static T& Instance() {
    T* current = instance_.Get();
    if (current == nullptr) {
      current = rj::FindObjectOfType<T>();
      if (current == nullptr) {
        rj::GameObject& holder = rj::GameObject::Create(core_detail::TypeName(typeid(T)));
        current = &holder.AddComponent<T>();
      }
      instance_ = rj::Handle<T>(current);
    }
    return *current;
  }

  /// The stored instance if it is alive, without searching or creating.
  static T* StoredInstance() { return instance_.Get(); }

 private:
  static inline rj::Handle<T> instance_;
};
