#pragma once
// ComponentCast<T>(c): dynamic_cast<T*>(c) for a component, remembered per
// (dynamic type, T). Component searches (GetComponent, FindObjectsOfType, ...)
// cast every component they pass; a failing dynamic_cast walks the whole
// class hierarchy, comparing type names as it goes.
//
// For a given dynamic type the cast either always fails or always lands at
// the same offset from the Component subobject, as long as no class on the
// way inherits virtually (the engine's components never do): so the first
// cast's outcome is kept in a small per-thread table and reused.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace rj {

class Component;

namespace detail {

struct ComponentCastSlot {
  const std::type_info* dynamicType;
  const std::type_info* target;
  std::ptrdiff_t offset;
};

inline constexpr std::size_t kComponentCastSlots = 4096;
inline constexpr std::size_t kComponentCastProbes = 16;
inline constexpr std::ptrdiff_t kComponentCastFails = PTRDIFF_MIN;

inline thread_local ComponentCastSlot t_componentCasts[kComponentCastSlots] = {};

}  // namespace detail

template <class T, class C>
T* ComponentCast(C* c) {
  static_assert(!std::is_const_v<C>);
  if (c == nullptr) return nullptr;
  const std::type_info* dynamicType = &typeid(*c);
  const std::type_info* target = &typeid(T);
  const std::uintptr_t key =
      (reinterpret_cast<std::uintptr_t>(dynamicType) >> 3) * 31u + (reinterpret_cast<std::uintptr_t>(target) >> 3);
  std::size_t i = (key ^ (key >> 12)) & (detail::kComponentCastSlots - 1);
  for (std::size_t probe = 0; probe < detail::kComponentCastProbes; ++probe) {
    detail::ComponentCastSlot& s = detail::t_componentCasts[i];
    if (s.dynamicType == dynamicType && s.target == target) {
      if (s.offset == detail::kComponentCastFails) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
    }
    if (s.dynamicType == nullptr) {
      T* t = dynamic_cast<T*>(c);
      s.dynamicType = dynamicType;
      s.target = target;
      s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kComponentCastFails;
      return t;
    }
    i = (i + 1) & (detail::kComponentCastSlots - 1);
  }
  // A crowded neighbourhood: cast without remembering.
  return dynamic_cast<T*>(c);
}

}  // namespace rj
