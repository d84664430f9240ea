// Line breaking, best fit and alignment of UI texts, measured with a
// monospaced stand-in font: every byte is half the font size wide.

#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rj {
namespace {

// Counts bytes, not characters, so the sample texts stay ASCII. At size 10 each character is 5 px
// wide, which makes every expected width below easy to check by hand.
float Mono(std::string_view s, float size) { return static_cast<float>(s.size()) * size * 0.5f; }

// The line ranges are offsets into the laid-out text, so `text` must be the same string that was
// given to LayoutText.
std::vector<std::string> Lines(std::string_view text, const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& l : layout.lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

using V = std::vector<std::string>;

TEST(TextLayoutTest, BreaksAtSpacesAndExplicitBreaks) {
  // At 5 px a character, "TAP TO PLAY" is 55 px and breaks in a 50 px box, while "TAP TO" takes
  // 30. In the 30 px box "TO PLAY" would need 35, so each word gets its own line.
  const struct {
    const char* text;
    float width;
    V lines;
    const char* why;
  } cases[] = {
      {"TAP TO PLAY", 200, {"TAP TO PLAY"}, "fits on one line"},
      {"TAP TO PLAY", 50, {"TAP TO", "PLAY"}, "wraps before the word that does not fit"},
      {"TAP   TO PLAY", 30, {"TAP", "TO", "PLAY"}, "spaces at a break are dropped"},
      {"SUPERCALIFRAGILISTIC GO", 50, {"SUPERCALIFRAGILISTIC", "GO"}, "a word wider than the box keeps its own line"},
      {"BEST\nSCORE 12", 200, {"BEST", "SCORE 12"}, "explicit breaks are kept"},
      {"A\n\nB", 200, {"A", "", "B"}, "an empty line between two breaks"},
      {"A LONG LINE OF TEXT", 0, {"A LONG LINE OF TEXT"}, "no width: no wrapping"},
      {"", 100, {""}, "empty text is one empty line"},
  };
  // One layout serves all rows, so LayoutText must replace the lines of the call before; leftovers
  // would fail the next comparison.
  TextLayout layout;
  for (const auto& c : cases) {
    LayoutText(c.text, 10, c.width, 0, 1, false, TextAnchor::UpperLeft, Mono, layout);
    EXPECT_EQ(Lines(c.text, layout), c.lines) << c.why;
    // The stored width must cover exactly the stored range, so spaces dropped at a break may not
    // count towards it.
    for (const TextLine& l : layout.lines) EXPECT_FLOAT_EQ(l.width, Mono(std::string_view(c.text).substr(l.begin, l.end - l.begin), 10)) << c.why;
  }
}

TEST(TextLayoutTest, BestFitShrinksUntilTheBlockFitsAndStopsAtItsFloor) {
  TextLayout layout;
  // 12 characters at 20 px are 120 px wide; the box is 60 wide and one 20 px line high.
  LayoutText("ABCDEFGHIJKL", 20, 60, 20, 1, true, TextAnchor::UpperLeft, Mono, layout);
  // The width is 12 * size / 2, so 10 px is the largest size that fits 60. The text has no space
  // to wrap at, so only shrinking can help.
  EXPECT_LE(layout.fontSize, 10.0f);
  EXPECT_GT(layout.fontSize, 8.0f) << "shrinks only as far as needed";
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_LE(layout.lines[0].width, 60.0f);

  LayoutText("ABCDEFGHIJKL", 20, 1, 1, 1, true, TextAnchor::UpperLeft, Mono, layout);
  // Fitting 1 px would take a size of about 0.17, but no floor was passed and the default one
  // stops the search at 4. The line is then still 24 px wide.
  EXPECT_FLOAT_EQ(layout.fontSize, 4.0f);
  EXPECT_FALSE(LayoutFits(layout, 1, 1));

  // The floor holds even when the text then overflows.
  LayoutText("ABCDEFGHIJKL", 20, 60, 20, 1, true, TextAnchor::UpperLeft, Mono, layout, 14.0f);
  // At 14 px the text is 84 px wide, so the floor wins over the 60 px box.
  EXPECT_FLOAT_EQ(layout.fontSize, 14.0f);
  EXPECT_FALSE(LayoutFits(layout, 60, 20));

  LayoutText("ABCDEFGHIJKL", 20, 60, 20, 1, false, TextAnchor::UpperLeft, Mono, layout);
  EXPECT_FLOAT_EQ(layout.fontSize, 20.0f) << "without best fit the size holds";
}

TEST(TextLayoutTest, PlacesTheBlockByItsAnchor) {
  // Two lines of 10 px in a 100 x 50 box; line spacing 1.5 makes them 15 px apart.
  const struct {
    TextAnchor anchor;
    float firstX, secondX, top;
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0, 0},
      {TextAnchor::MiddleCenter, (100 - 20) / 2.0f, (100 - 30) / 2.0f, (50 - 30) / 2.0f},
      {TextAnchor::LowerRight, 100 - 20, 100 - 30, 50 - 30},
  };
  TextLayout layout;
  for (const auto& c : cases) {
    // The lines are 20 and 30 px wide, and each is aligned on its own within the box, not as one
    // block.
    LayoutText("ABCD\nABCDEF", 10, 100, 50, 1.5f, false, c.anchor, Mono, layout);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lineHeight, 15.0f);
    EXPECT_FLOAT_EQ(layout.lines[0].offset.x, c.firstX) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(layout.lines[1].offset.x, c.secondX) << static_cast<int>(c.anchor);
    // The block counts the full spacing for its last line too: 2 * 15 = 30, so centring leaves (50
    // - 30) / 2 = 10 above it. Offsets grow downwards from the top of the box.
    EXPECT_FLOAT_EQ(layout.lines[0].offset.y, c.top) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(layout.lines[1].offset.y, c.top + 15.0f) << static_cast<int>(c.anchor);
  }
}

}  // namespace
}  // namespace rj
