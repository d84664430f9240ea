#include "platform/ui/canvas_walk.h"

namespace rj {

void SortedCanvases(std::vector<Canvas*>& out) {
  // Each canvas's sort keys, worked out once (finding the root walks up the tree).
  struct Key {
    Canvas* canvas;
    bool overlay;
    int order;
  };
  static std::vector<Key> keys;  // reused: a frame allocates nothing
  keys.clear();
  for (Canvas* c : Canvas::allCanvases()) {
    if (!c->isActiveAndEnabled()) continue;
    const Canvas& root = c->rootCanvas();
    if (&root != c && !c->overrideSorting()) continue;  // not a sorting root
    keys.push_back({c, root.renderMode() == RenderMode::ScreenSpaceOverlay, c->sortingOrder()});
  }
  // World canvases under overlays, then by sorting order; ties keep their
  // order. An insertion sort: a scene has a handful of canvases, and unlike
  // std::stable_sort it needs no buffer.
  const auto before = [](const Key& a, const Key& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    return a.order < b.order;
  };
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key k = keys[i];
    size_t j = i;
    for (; j > 0 && before(k, keys[j - 1]); --j) keys[j] = keys[j - 1];
    keys[j] = k;
  }
  out.clear();
  for (const Key& k : keys) out.push_back(k.canvas);
}

}  // namespace rj
