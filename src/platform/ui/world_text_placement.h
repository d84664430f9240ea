#pragma once
// Where a world text lands on screen. Its block (the text laid out at
// `fontSize` drawing units per line, the anchor point on the object's origin,
// one line `characterSize` metres high before the object's scale) is
// projected by the camera. A text that keeps itself in frame is then moved in
// the screen's plane by the least amount that brings its whole block inside
// the frame (less a small margin), so a label beside a moving object never leaves the picture.

#include "platform/math/vector.h"
#include "platform/ui/rect.h"

namespace rj {

class Camera;
class FontMetrics;
class TextMeshWorld;

/// Margin kept between a text kept in frame and the frame's edges, as a
/// fraction of the frame's shorter side.
inline constexpr float kFrameMargin = 0.03f;

struct WorldTextPlacement {
  /// Every corner of the block lies in front of the camera's near plane.
  bool inFront = false;
  /// The projected block's bounds in screen pixels (y up), before `shift`.
  Rect block;
  /// Added to every drawn point, screen pixels (y up); zero unless the text
  /// keeps itself in frame.
  Vector2 shift;
  /// The block as drawn: `block` moved by `shift`.
  Rect drawn() const { return {block.x + shift.x, block.y + shift.y, block.width, block.height}; }
};

/// The least move that puts `box` inside `frame`, axis by axis; a box larger
/// than the frame along an axis is centred on it along that axis.
Vector2 ShiftIntoFrame(const Rect& box, const Rect& frame);

/// Corner `i` (0..3: top-left, top-right, bottom-left, bottom-right) of the
/// block of `blockSize` drawing units (widest line, all lines' height), in the
/// text's own plane: metres from the object's origin, y up.
Vector2 WorldTextCorner(const TextMeshWorld& text, Vector2 blockSize, float fontSize, int i);

/// Places a block of `blockSize` drawing units at `fontSize` units per line.
WorldTextPlacement PlaceWorldText(const TextMeshWorld& text, const Camera& camera, Vector2 blockSize, float fontSize,
                                  const Rect& frame);

/// Lays the text out with `font` first (the size the UI font is baked at).
WorldTextPlacement PlaceWorldText(const TextMeshWorld& text, const Camera& camera, const FontMetrics& font,
                                  const Rect& frame);

}  // namespace rj
