#pragma once
// Base of everything in a scene that can be destroyed (game objects and
// components), and the registry that gives each live one an id that handles
// check for liveness.

#include <cstdint>

namespace rj {

/// Identity of a live object: a slot index plus the generation the slot had
/// when the object took it. Generation 0 never names a live object.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

/// Common base of GameObject and Component. Not copyable; the runtime owns
/// every instance and deletes it at the deferred removal point.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The id handles use; stays unique for the whole process, even across Engine::Reset.
  ObjectId id() const { return id_; }
  /// A process-wide unique number for this instance (never reused).
  std::int64_t GetInstanceID() const { return instanceId_; }

  /// The live object that currently holds `id`, or null when it has been removed.
  static Object* Lookup(ObjectId id);

 private:
  ObjectId id_;
  std::int64_t instanceId_;
};

namespace detail {

/// The registry's slots as Lookup reads them: handles are checked many times a
/// frame, so the check is inline. Written only by object.cpp.
class ObjectSlots {
 public:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;  // never 0, so a zero generation names nothing
  };
  static const Slot* data() { return data_; }
  static std::uint32_t size() { return size_; }

 private:
  friend class rj::Object;
  static void Set(const Slot* data, std::uint32_t size) {
    data_ = data;
    size_ = size;
  }
  static inline const Slot* data_ = nullptr;
  static inline std::uint32_t size_ = 0;
};

}  // namespace detail

inline Object* Object::Lookup(ObjectId id) {
  if (id.index >= detail::ObjectSlots::size()) return nullptr;
  const detail::ObjectSlots::Slot& s = detail::ObjectSlots::data()[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace rj
