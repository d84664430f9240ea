/*
 * Works out where a flat block of text appears on screen and what move brings it into a frame. The
 * overload taking a font lays the text out to find the block size, then hands over to the other,
 * which projects the four corners and takes their bounds. The shift is reported separately, and
 * the block stays as projected.
 */
#include "platform/ui/world_text_placement.h"

#include <algorithm>
#include <limits>

#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh_world.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/text_layout.h"

namespace rj {

namespace {

// Least move along one axis. In a frame from 0 to 100, a span 90 to 110 gives -10 and one starting
// at -5 gives 5. The oversize case comes first because such a span cannot satisfy both edges: size
// 120 at 0 is centred by -10.
float ShiftAxis(float lo, float size, float frameLo, float frameSize) {
  if (size > frameSize) return frameLo + (frameSize - size) * 0.5f - lo;
  if (lo < frameLo) return frameLo - lo;
  if (lo + size > frameLo + frameSize) return frameLo + frameSize - (lo + size);
  return 0.0f;
}

}  // namespace

Vector2 ShiftIntoFrame(const Rect& box, const Rect& frame) {
  return {ShiftAxis(box.x, box.width, frame.x, frame.width), ShiftAxis(box.y, box.height, frame.y, frame.height)};
}

Vector2 WorldTextCorner(const TextMeshWorld& text, Vector2 blockSize, float fontSize, int i) {
  const int a = static_cast<int>(text.anchor());
  // MiddleCenter is 4, giving 0.5 and 0.5, so a 200 × 40 block runs from -100 to 100 and from -20
  // to 20.
  const float colFrac = static_cast<float>(a % 3) * 0.5f, rowFrac = static_cast<float>(a / 3) * 0.5f;
  // Drawing units: the anchor point at the origin, y down.
  const float left = -blockSize.x * colFrac, top = -blockSize.y * rowFrac;
  // Bit 0 of the index picks the right edge, bit 1 the bottom.
  const float x = (i & 1) != 0 ? left + blockSize.x : left;
  const float y = (i & 2) != 0 ? top + blockSize.y : top;
  // A characterSize of 0.5 at fontSize 50 makes 0.01 per unit; a fontSize of zero collapses the
  // corners onto the origin.
  const float unit = fontSize > 0 ? text.characterSize() / fontSize : 0.0f;
  return {x * unit, -y * unit};
}

WorldTextPlacement PlaceWorldText(const TextMeshWorld& text, const Camera& camera, Vector2 blockSize, float fontSize,
                                  const Rect& frame) {
  WorldTextPlacement out;
  out.inFront = true;
  // Bounds start inverted so that the first corner replaces both.
  Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (int i = 0; i < 4; ++i) {
    const Vector2 c = WorldTextCorner(text, blockSize, fontSize, i);
    const Vector3 s = camera.WorldToScreenPoint(text.transform().TransformPoint({c.x, c.y, 0}));
    // One corner nearer than the near plane is enough to fail, and it also leaves the shift at
    // zero.
    if (s.z < camera.nearClipPlane()) out.inFront = false;
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  out.block = Rect::MinMax(lo, hi);
  if (out.inFront && text.keepInFrame()) {
    // A margin of kFrameMargin of the frame's shorter side keeps the text off the very edge.
    const float m = std::min(frame.width, frame.height) * kFrameMargin;
    // A 1000 × 600 frame has a margin of 18, leaving 964 × 564 from (18, 18).
    out.shift = ShiftIntoFrame(out.block, {frame.x + m, frame.y + m, frame.width - 2 * m, frame.height - 2 * m});
  }
  return out;
}

WorldTextPlacement PlaceWorldText(const TextMeshWorld& text, const Camera& camera, const FontMetrics& font,
                                  const Rect& frame) {
  const float size = FontMetrics::kUiBakeSize;
  TextLayout layout;
  // Zero width turns wrapping off, so only explicit line breaks split the text.
  LayoutText(text.text(), size, 0, 0, 1.0f, false, TextAnchor::UpperLeft,
             [&font](std::string_view s, float px) { return font.Measure(s, px); }, layout);
  float width = 0;
  for (const TextLine& l : layout.lines) width = std::max(width, l.width);
  const Vector2 block{width, layout.lineHeight * static_cast<float>(layout.lines.size())};
  return PlaceWorldText(text, camera, block, size, frame);
}

}  // namespace rj
