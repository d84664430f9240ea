#pragma once
// Line breaking and placement of a UI text in its rectangle: wraps at word
// boundaries, honours explicit line breaks, shrinks the size for best fit and
// aligns the block by the text's anchor. Independent of any font library:
// widths come from a measuring function.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/text.h"

namespace rj {

/// Width in pixels of `text` drawn at `fontSize` pixels.
using MeasureText = std::function<float(std::string_view text, float fontSize)>;

/// One laid-out line: a byte range of the source text, its width and the
/// offset of its top-left corner from the rectangle's top-left (y down).
struct TextLine {
  std::size_t begin = 0, end = 0;
  float width = 0;
  Vector2 offset;
};

struct TextLayout {
  /// Font size used (smaller than asked when best fit shrank it), pixels.
  float fontSize = 0;
  /// Distance between line tops, pixels.
  float lineHeight = 0;
  std::vector<TextLine> lines;
};

/// Lays out `text` in a `width` × `height` pixel box into `out` (its line
/// list is reused, so a steady UI lays out without allocating). Lines wider
/// than `width` are broken at spaces (a single word wider than the box keeps
/// its own line); width <= 0 disables wrapping. With `bestFit` the size
/// shrinks until the block fits the box, but never below `minFontSize` (nor
/// below 1 px). Lines are placed by `anchor`.
void LayoutText(std::string_view text, float fontSize, float width, float height, float lineSpacing, bool bestFit,
                TextAnchor anchor, const MeasureText& measure, TextLayout& out, float minFontSize = 4.0f);

/// Whether the block of `layout` lies inside a `width` × `height` box
/// (a dimension <= 0 is unbounded).
bool LayoutFits(const TextLayout& layout, float width, float height);

}  // namespace rj
