#include "platform/engine/object.h"

#include <vector>

namespace rj {
namespace {

using Slot = detail::ObjectSlots::Slot;

// Process-wide and never reset: generations keep growing across Engine::Reset,
// so a handle from an earlier test or scene can never name a new object.
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id is always empty
  std::vector<std::uint32_t> free;
  std::int64_t nextInstanceId = 1;
};

// Never destroyed, so objects that outlive static destruction can still unregister.
Registry& Reg() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

Object::Object() {
  Registry& r = Reg();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
    detail::ObjectSlots::Set(r.slots.data(), static_cast<std::uint32_t>(r.slots.size()));
  }
  Slot& s = r.slots[index];
  s.object = this;
  id_ = ObjectId{index, s.generation};
  instanceId_ = r.nextInstanceId++;
}

Object::~Object() {
  Registry& r = Reg();
  Slot& s = r.slots[id_.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  r.free.push_back(id_.index);
}

}  // namespace rj
