/*
 * Finds a graphic's canvas and rect transform on each call, caching neither.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_kinds.h"

namespace rj {

std::uint32_t Graphic::KindBit() {
  // The static registers the kind once, on first use; later calls return the same bit.
  static const std::uint32_t bit = RegisterKind();
  return bit;
}

Canvas* Graphic::canvas() const { return ui_detail::RootCanvasOf(transform()); }

RectTransform* Graphic::rectTransform() const { return ui_detail::FindOfKind<RectTransform>(gameObject()); }

}  // namespace rj
