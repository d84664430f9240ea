// The page's pointer and key events as the runtime's input.

#include "web_input.h"

#include <gtest/gtest.h>

#include "platform/engine/engine_fixture.h"

namespace rj::test {
namespace {

using web::WebInput;

class WebInputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A 540 × 960 CSS-pixel canvas on a display of two device pixels per CSS pixel.
    input.SetGeometry(540, 960, 1080, 1920);
  }
  WebInput input;
};

TEST_F(WebInputTest, PositionsAreCanvasPixelsFromTheBottomLeft) {
  struct Case {
    double x, y;
    Vector2 pixels;
  };
  for (const Case& c : {Case{0, 0, {0, 1920}}, Case{540, 960, {1080, 0}}, Case{135, 240, {270, 1440}}})
    EXPECT_EQ(input.ToPixels(c.x, c.y), c.pixels) << c.x << "," << c.y;
}

TEST_F(WebInputTest, ALetterboxedAreaCountsFromItsOwnCornerAndTheBarsFallOutside) {
  // Landscape: 960 × 540 CSS pixels, 1920 × 1080 device pixels, a centred
  // 608-pixel-wide game area.
  input.SetGeometry(960, 540, 1920, 1080, PixelRect{656, 0, 608, 1080});
  struct Case {
    double x, y;
    Vector2 pixels;
  };
  for (const Case& c : {Case{328, 540, {0, 0}}, Case{632, 0, {608, 1080}}, Case{480, 270, {304, 540}},
                        Case{100, 270, {-456, 540}}, Case{900, 270, {1144, 540}}})
    EXPECT_EQ(input.ToPixels(c.x, c.y), c.pixels) << c.x << "," << c.y;
}

TEST_F(WebInputTest, EveryFingerIsItsOwnTouchAndAnOverlayKeepsPressesFromTheGame) {
  input.TouchStart(7, 100, 100, false);
  input.TouchStart(9, 200, 300, false);
  input.TouchStart(11, 50, 50, /*overlayWantsPointer=*/true);  // on an ad's button
  input.TouchStart(7, 100, 100, false);                         // a repeated start changes nothing
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{400, 1320}));
  EXPECT_EQ(input.touchesHeld(), 2);

  input.TouchMove(9, 210, 300);
  input.TouchEnd(11, 50, 50);  // never pressed in the game: nothing to end
  input.TouchCancel(7);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{20, 0}));

  input.ReleaseAll();
  EXPECT_EQ(input.touchesHeld(), 0);
  Frame();
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WebInputTest, MouseButtonsAndReleasesReachTheGameEvenOverAnOverlay) {
  input.MouseDown(0, 10, 10, false);
  input.MouseDown(2, 10, 10, false);  // the page's right button is the runtime's button 1
  input.MouseDown(1, 10, 10, true);   // middle button over an ad
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(2));

  // Dragged onto an ad and let go there: the game still hears the release.
  input.MouseMove(30, 10, true);
  input.MouseUp(0, 30, 10);
  input.MouseUp(1, 30, 10);  // never pressed in the game
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{60, 1900, 0}));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonUp(2));
}

TEST_F(WebInputTest, KeysByThePagesCodesWithoutRepeats) {
  struct Case {
    const char* code;
    KeyCode key;
  };
  const Case cases[] = {
      {"KeyA", KeyCode::A},       {"KeyZ", KeyCode::Z},         {"Digit0", KeyCode::Alpha0},
      {"Digit9", KeyCode::Alpha9}, {"F1", KeyCode::F1},          {"F12", KeyCode::F12},
      {"Space", KeyCode::Space},   {"Escape", KeyCode::Escape},  {"BrowserBack", KeyCode::Escape},
      {"Enter", KeyCode::Return},  {"ArrowLeft", KeyCode::LeftArrow}, {"ShiftRight", KeyCode::RightShift},
      {"F13", KeyCode::None},      {"F0", KeyCode::None},        {"Keya", KeyCode::None},
      {"KeyAB", KeyCode::None},    {"", KeyCode::None},          {"MetaLeft", KeyCode::None},
  };
  for (const Case& c : cases) EXPECT_EQ(web::KeyCodeFromDom(c.code), c.key) << c.code;
  EXPECT_EQ(web::KeyCodeFromDom(nullptr), KeyCode::None);

  input.KeyDown(KeyCode::B, false);
  input.KeyDown(KeyCode::B, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
  input.KeyDown(KeyCode::B, false);  // still held: not a new press
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::B));
  EXPECT_TRUE(Input::GetKey(KeyCode::B));
  input.KeyUp(KeyCode::B);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::B));
}

}  // namespace
}  // namespace rj::test
