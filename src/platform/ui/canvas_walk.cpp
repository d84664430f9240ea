#include "platform/ui/canvas_walk.h"

namespace rj {

void SortedCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Canvas::allCanvases()) {
    if (c->isActiveAndEnabled() && c->isSortingRoot()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    const bool aOverlay = a->rootCanvas().renderMode() == RenderMode::ScreenSpaceOverlay;
    const bool bOverlay = b->rootCanvas().renderMode() == RenderMode::ScreenSpaceOverlay;
    if (aOverlay != bOverlay) return !aOverlay;
    return a->sortingOrder() < b->sortingOrder();
  });
}

}  // namespace rj
