#pragma once
// A list of the enabled components of one kind, for the renderer and the
// frame-loop driver to walk. Components add themselves in OnEnable and leave
// in OnDisable, so the list holds only live, active, enabled ones.

#include <algorithm>
#include <vector>

namespace rj {

template <class T>
class RenderRegistry {
 public:
  /// Enabled components in the order they were enabled.
  static const std::vector<T*>& all() { return list(); }
  static void Add(T* item) {
    auto& l = list();
    if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
  }
  static void Remove(T* item) { std::erase(list(), item); }

 private:
  static std::vector<T*>& list() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace rj
