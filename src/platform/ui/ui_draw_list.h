#pragma once
// The UI as the renderer needs it: every visible graphic, bottom to top,
// with its placement and final colour.

#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace rj {

class Canvas;
class Graphic;

/// One graphic to draw. Pointers are valid until the end of the frame.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  /// The canvas that orders it; its root canvas says screen or world.
  Canvas* canvas = nullptr;
  /// True for screen canvases: `rect` is in pixels, y up from the bottom.
  /// False for world canvases: `rect` is in the root canvas object's local
  /// plane (map with its Transform::TransformPoint, z 0).
  bool screenSpace = true;
  Rect rect;
  /// Local-to-canvas scale of the element (texts scale their font by it).
  Vector2 scale{1, 1};
  /// color × tint × canvas alpha × canvas-group alpha.
  Color color;
};

/// Fills `out` with every active, enabled graphic of every active canvas in
/// draw order (world canvases first, then screen overlays by sortingOrder,
/// each canvas's tree parents first and siblings in order). Graphics whose
/// final alpha is 0 are left out.
void BuildUiDrawList(std::vector<UiDrawItem>& out);

}  // namespace rj
