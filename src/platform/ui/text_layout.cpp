/*
 * Breaks a string into byte-range lines, shrinks the size if asked until they fit, then gives each
 * line its offset in the box. Each change of size breaks the text afresh, because the break
 * positions depend on the measured widths. Placement comes last, from the final lines and line
 * height; LayoutFits applies the same test to a finished layout.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

namespace rj {

namespace {

/// Greedy word wrap of `text` into lines no wider than `width` where possible.
void BreakLines(std::string_view text, float size, float width, const MeasureText& measure,
                std::vector<TextLine>& lines) {
  lines.clear();
  std::size_t paraStart = 0;
  while (paraStart <= text.size()) {
    std::size_t paraEnd = text.find('\n', paraStart);
    if (paraEnd == std::string_view::npos) paraEnd = text.size();
    std::size_t lineStart = paraStart;
    std::size_t lineEnd = paraStart;  // end of the last word that fits
    std::size_t pos = paraStart;
    while (pos < paraEnd) {
      std::size_t wordEnd = text.find(' ', pos);
      if (wordEnd == std::string_view::npos || wordEnd > paraEnd) wordEnd = paraEnd;
      // Measured from the start of the line through this word, so the spaces between words count
      // towards the width.
      const float w = measure(text.substr(lineStart, wordEnd - lineStart), size);
      // Breaking needs a word already accepted on the line. A word wider than the box is therefore
      // taken alone, and the loop always moves forward.
      if (width > 0 && w > width && lineEnd > lineStart) {
        lines.push_back({lineStart, lineEnd, measure(text.substr(lineStart, lineEnd - lineStart), size), {}});
        // The next line starts at this word (spaces at the break are dropped).
        lineStart = lineEnd = pos;
        continue;
      }
      lineEnd = wordEnd;
      pos = wordEnd;
      while (pos < paraEnd && text[pos] == ' ') ++pos;
    }
    lines.push_back({lineStart, lineEnd, measure(text.substr(lineStart, lineEnd - lineStart), size), {}});
    // A text ending in a line break goes round once more and gets a last empty line; an empty text
    // also yields one empty line.
    if (paraEnd == text.size()) break;
    paraStart = paraEnd + 1;
  }
}

bool Fits(const std::vector<TextLine>& lines, float lineHeight, float width, float height) {
  if (height > 0 && lineHeight * static_cast<float>(lines.size()) > height) return false;
  // Wrapping can leave a single long word wider than the box, so widths are still checked here.
  if (width > 0)
    for (const TextLine& l : lines)
      if (l.width > width) return false;
  return true;
}

}  // namespace

void LayoutText(std::string_view text, float fontSize, float width, float height, float lineSpacing, bool bestFit,
                TextAnchor anchor, const MeasureText& measure, TextLayout& out, float minFontSize) {
  const float floor = std::max(1.0f, minFontSize);
  out.fontSize = std::max(0.0f, fontSize);
  const float spacing = lineSpacing > 0 ? lineSpacing : 1.0f;
  out.lineHeight = out.fontSize * spacing;
  BreakLines(text, out.fontSize, width, measure, out.lines);
  while (bestFit && out.fontSize > floor && !Fits(out.lines, out.lineHeight, width, height)) {
    // Steps down by 5 %, but at least 1 px: 40 goes to 38, 14 goes to 13. Clamping to the floor
    // ends the loop even when the text still overflows.
    out.fontSize = std::max(floor, out.fontSize - std::max(1.0f, out.fontSize * 0.05f));
    out.lineHeight = out.fontSize * spacing;
    BreakLines(text, out.fontSize, width, measure, out.lines);
  }

  // Relies on the order of the TextAnchor enumerators: LowerCenter is 7, so column 1 and row 2.
  const int a = static_cast<int>(anchor);
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  const float blockHeight = out.lineHeight * static_cast<float>(out.lines.size());
  // A block taller than the box gets a negative top unless anchored above: middle, height 20 and
  // block 30 gives -5.
  const float top = row == 0 ? 0.0f : (row == 1 ? (height - blockHeight) * 0.5f : height - blockHeight);
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    TextLine& l = out.lines[i];
    const float x = column == 0 ? 0.0f : (column == 1 ? (width - l.width) * 0.5f : width - l.width);
    l.offset = {x, top + out.lineHeight * static_cast<float>(i)};
  }
}

bool LayoutFits(const TextLayout& layout, float width, float height) {
  return Fits(layout.lines, layout.lineHeight, width, height);
}

}  // namespace rj
