/*
 * Flattens the sorted canvases into one list, walking each in turn and appending its graphics with
 * rectangle, scale and final colour, so list order follows canvas order and then walk order.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/graphic.h"

namespace rj {

void BuildUiDrawList(std::vector<UiDrawItem>& out) {
  out.clear();
  // Reused between calls so a steady UI draws without allocating.
  static thread_local std::vector<Canvas*> canvases;
  SortedCanvases(canvases);
  for (Canvas* canvas : canvases) {
    const bool screen = canvas->rootCanvas().renderMode() != RenderMode::WorldSpace;
    WalkCanvas(*canvas, [&](const CanvasWalkItem& item) {
      const Graphic& g = *item.graphic;
      const Color base = g.color();
      const Color tint = g.tint();
      Color c{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
      c.a *= g.canvasAlpha() * item.group.alpha;
      // Alpha is a product, so one zero factor drops the item. The return leaves only the lambda;
      // the walk goes on.
      if (c.a <= 0.0f) return;
      out.push_back(UiDrawItem{item.graphic, canvas, screen, item.frame.Apply(item.localRect), item.frame.scale, c});
    });
  }
}

}  // namespace rj
