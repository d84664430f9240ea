#pragma once
// Generation-checked slot storage for the world's records. Freed slots are reused last-in
// first-out, so the same sequence of calls always yields the same ids.

#include <cstdint>
#include <memory>
#include <vector>

namespace rj::detail {

template <class T, class Id>
class Slots {
 public:
  Id Add(std::unique_ptr<T> item) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = uint32_t(items_.size());
      items_.emplace_back();
      generations_.push_back(0);
    }
    items_[index] = std::move(item);
    uint32_t& gen = generations_[index];
    gen = gen + 1 == 0 ? 1 : gen + 1;
    return Id{index, gen};
  }

  T* Get(Id id) const {
    if (!id || id.index >= items_.size() || generations_[id.index] != id.generation) return nullptr;
    return items_[id.index].get();
  }
  T* At(uint32_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
  Id IdAt(uint32_t index) const { return Id{index, generations_[index]}; }

  void Remove(Id id) {
    if (!Get(id)) return;
    items_[id.index].reset();
    free_.push_back(id.index);
  }

  uint32_t capacity() const { return uint32_t(items_.size()); }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> free_;
};

}  // namespace rj::detail
