#include "platform/ui/canvas_walk.h"

namespace rj {

void SortedCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Canvas::allCanvases()) {
    if (c->isActiveAndEnabled() && c->isSortingRoot()) out.push_back(c);
  }
  // World canvases under overlays, then by sorting order; ties keep their
  // order. An insertion sort: a scene has a handful of canvases, and unlike
  // std::stable_sort it needs no buffer, so a frame allocates nothing.
  const auto before = [](const Canvas* a, const Canvas* b) {
    const bool aOverlay = a->rootCanvas().renderMode() == RenderMode::ScreenSpaceOverlay;
    const bool bOverlay = b->rootCanvas().renderMode() == RenderMode::ScreenSpaceOverlay;
    if (aOverlay != bOverlay) return !aOverlay;
    return a->sortingOrder() < b->sortingOrder();
  };
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

}  // namespace rj
