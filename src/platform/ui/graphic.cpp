#include "platform/ui/graphic.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace rj {

Canvas* Graphic::canvas() const { return ui_detail::RootCanvasOf(transform()); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace rj
