/*
 * Checks UI geometry first as plain arithmetic, then on live objects. The table tests feed fixed
 * sizes to the scale, letterbox and anchor functions and compare the results with numbers worked
 * out by hand. The canvas tests then build a small parent chain with the UiTest helpers, so that
 * scale factor, anchors and local scale act together. They read rectangles straight after changing
 * a setting, without stepping a frame, so the layout has to be current on every read.
 */
#include <gtest/gtest.h>

#include "platform/ui/game_viewport.h"
#include "platform/ui/rect_transform.h"
#include "ui_fixture.h"

namespace rj::test {
namespace {

using Match = CanvasScaler::ScreenMatchMode;

TEST(CanvasScalerMath, ScaleWithScreenSizeExamples) {
  // A 640x480 layout shown on a 480x640 screen.
  struct Case {
    Match mode;
    float match;
    float expected;
    const char* why;
  };
  // Both ratios are screen over layout, and here their product is 1. The log-space midpoint is
  // therefore sqrt(0.75 * 1.333) = 1, where a plain average would give about 1.04. The match of
  // 0.3 in the last two rows would blend to about 0.89 if it were used, so a mode that fails to
  // ignore it shows up.
  const Case cases[] = {
      {Match::MatchWidthOrHeight, 0.0f, 0.75f, "width ratio 480/640"},
      {Match::MatchWidthOrHeight, 1.0f, 640.0f / 480.0f, "height ratio 640/480"},
      {Match::MatchWidthOrHeight, 0.5f, 1.0f, "log-space midpoint of 0.75 and 1.333"},
      {Match::Expand, 0.3f, 0.75f, "expand takes the smaller ratio, match ignored"},
      {Match::Shrink, 0.3f, 640.0f / 480.0f, "shrink takes the larger ratio"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize({480, 640}, {640, 480}, c.mode, c.match), c.expected, 1e-5f) << c.why;
  }
  // Width 0 makes the width ratio 0, and match 0 selects that ratio alone, so the fallback is what
  // keeps the scale usable.
  EXPECT_FLOAT_EQ(CanvasScaler::ScaleWithScreenSize({0, 640}, {640, 480}, Match::MatchWidthOrHeight, 0), 1.0f)
      << "a degenerate screen falls back to 1 instead of 0 or infinity";
}

TEST(GameViewportTest, LetterboxesOnlyWindowsTooWideForTheLayout) {
  // The first number is the widest width/height the layout still fills; the second is the shape of
  // the area cut from wider windows. 768x1024 is 0.75 and passes whole, while 1000x1000 is 1.0 and
  // gets bars.
  const ViewportShape shape{0.8f, 9.0f / 16.0f};
  struct Case {
    int w, h;
    PixelRect expected;
    const char* why;
  };
  // For 1280x720 the area is 720 * 9/16 = 405 wide, leaving 875 for the bars: 437 left, 438 right.
  // For 1000x1000 the width 562.5 rounds up to 563.
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}, "portrait: the whole window"},
      {768, 1024, {0, 0, 768, 1024}, "3:4 is held by the layout"},
      {800, 1000, {0, 0, 800, 1000}, "exactly the widest shape held"},
      {1280, 720, {437, 0, 405, 720}, "16:9: a centred 9:16 area; the odd pixel of the bars goes right"},
      {1000, 1000, {218, 0, 563, 1000}, "square: wider than held"},
      {0, 720, {0, 0, 0, 0}, "an empty window"},
      {1280, 0, {0, 0, 0, 0}, "an empty window"},
  };
  for (const Case& c : cases) {
    const PixelRect v = GameViewport(c.w, c.h, shape);
    EXPECT_EQ(v, c.expected) << c.w << "x" << c.h << ": " << c.why << " (got " << v.x << "," << v.y << " " << v.width
                             << "x" << v.height << ")";
  }
  // 3/100 is above the limit of 0.01, so the area is cut to 9:16, which at height 100 would be 56
  // wide. It has to be clamped to the window's 3, with no negative x.
  EXPECT_EQ(GameViewport(3, 100, {0.01f, 9.0f / 16.0f}), (PixelRect{0, 0, 3, 100}))
      << "the area never gets wider than the window";
}

TEST(RectLayout, PlacesByAnchorsPivotAndOffsets) {
  const Rect parent{0, 0, 200, 100};
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
    const char* why;
  };
  // In the third row the anchors span x 50 to 150, so the width is 100 + 10 = 110 and, with pivot
  // x 0, the left edge is 50 + 4 = 54. Pivot y 1 puts the top edge at 50 - 2 = 48, so the bottom
  // is 48 - 30 = 18.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 5}, {50, 20}, {85, 45, 50, 20}, "anchors together: size is sizeDelta"},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 180, 90}, "stretched with a margin"},
      {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 1}, {4, -2}, {10, 30}, {54, 18, 110, 30},
       "anchors apart: the reference point is pivot-interpolated between them"},
      {{1, 1}, {1, 1}, {1, 0}, {-10, -10}, {40, 20}, {150, 90, 40, 20}, "top-right anchor, bottom-right pivot"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectTransform::Layout(parent, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta),
              c.expected)
        << c.why;
  }
}

class CanvasLayoutTest : public UiTest {};

TEST_F(CanvasLayoutTest, ScalerAndParentChainGiveScreenPixels) {
  Screen::SetResolution(540, 960);
  Canvas& canvas = MakeCanvas();
  CanvasScaler& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
  scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);

  GameObject& panel = MakeElement("Panel", canvas.transform(), {100, 200}, {400, 300});
  GameObject& child = MakeElement("Child", panel.transform(), {10, 20}, {40, 30});
  EXPECT_EQ(panel.GetComponent<RectTransform>()->GetCanvasRect(), (Rect{50, 100, 200, 150}));
  // Offsets add up along the chain before the canvas scale applies: (100 + 10) * 0.5 = 55 and (200
  // + 20) * 0.5 = 110.
  EXPECT_EQ(child.GetComponent<RectTransform>()->GetCanvasRect(), (Rect{55, 110, 20, 15}));

  // A scaled parent scales its subtree about its own pivot (bottom-left here).
  panel.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(panel.GetComponent<RectTransform>()->GetCanvasRect(), (Rect{50, 100, 400, 300}));
  // The panel's scale doubles the child's offset as well as its size: (100 + 10 * 2) * 0.5 = 60,
  // and 40 * 2 * 0.5 = 40.
  EXPECT_EQ(child.GetComponent<RectTransform>()->GetCanvasRect(), (Rect{60, 120, 40, 30}));

  // The canvas follows a screen change at once.
  Screen::SetResolution(1080, 1920);
  EXPECT_EQ(child.GetComponent<RectTransform>()->GetCanvasRect(), (Rect{120, 240, 80, 60}));
  // And each of the scaler's settings at once, on the same screen.
  scaler.SetReferenceResolution({1080, 960});
  // The new reference gives a width ratio of 1 and a height ratio of 2, so the two match settings
  // can be told apart. The match is still at its default here.
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f) << "matching the width";
  scaler.SetMatchWidthOrHeight(1.0f);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f) << "matching the height";
  scaler.SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  // Expand takes the smaller of 1 and 2, although the match is still set to the height.
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
}

TEST_F(CanvasLayoutTest, LocalPositionMovesTheAnchoredPosition) {
  Canvas& canvas = MakeCanvas();
  GameObject& panel = MakeElement("Panel", canvas.transform(), {0, 0}, {200, 100});
  GameObject& go = GameObject::Create("Centered", &panel.transform());
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.SetSizeDelta({20, 20});
  // Centre anchors and pivot: the local position is relative to the parent's pivot (its bottom-left).
  EXPECT_EQ(rt.localPosition(), (Vector3{100, 50, 0}));
  rt.SetLocalPosition({130, 40, 0});
  // The anchors' centre lies at (100, 50) in the panel, so the local position (130, 40) is (30,
  // -10) away from it. The centre pivot then puts the rectangle's corner half its size lower, at
  // (120, 30).
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{30, -10}));
  EXPECT_EQ(rt.GetCanvasRect(), (Rect{120, 30, 20, 20}));
}

}  // namespace
}  // namespace rj::test
