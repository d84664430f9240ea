// World texts on screen: the least move into frame, and the layout check of
// a distance label beside the screen's edge, with and without keeping it in
// frame.

#include "platform/ui/world_text_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/text_mesh_world.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/layout_check.h"
#include "ui_fixture.h"

namespace rj::test {
namespace {

TEST(ShiftIntoFrame, LeastMoveAlongEachAxis) {
  const Rect frame{0, 0, 100, 200};
  struct Case {
    Rect box;
    Vector2 shift;
  } cases[] = {
      {{10, 10, 20, 20}, {0, 0}},       // inside
      {{0, 0, 100, 200}, {0, 0}},       // exactly the frame
      {{90, 50, 30, 10}, {-20, 0}},     // past the right edge
      {{-5, 195, 30, 10}, {5, -5}},     // past the left and the top
      {{10, -40, 20, 10}, {0, 40}},     // below the bottom
      {{-50, 10, 140, 10}, {30, 0}},    // wider than the frame: centred
      {{10, 300, 20, 260}, {0, -330}},  // taller than the frame: centred
  };
  for (const Case& c : cases) {
    const Vector2 s = ShiftIntoFrame(c.box, frame);
    EXPECT_FLOAT_EQ(s.x, c.shift.x) << c.box.x << "," << c.box.y;
    EXPECT_FLOAT_EQ(s.y, c.shift.y) << c.box.x << "," << c.box.y;
  }
}

class WorldTextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(font_.Load(FontMetrics::FindUiFont(RAMPJET_ASSET_DIR))) << "no TrueType font installed";
    GameObject& cam = GameObject::Create("MainCamera");
    cam.SetTag("MainCamera");
    camera_ = &cam.AddComponent<Camera>();
  }

  TextMeshWorld& Label(Vector3 at, bool keep) {
    GameObject& go = GameObject::Create("ScoreText");
    go.transform().SetPosition(at);
    TextMeshWorld& t = go.AddComponent<TextMeshWorld>();
    t.SetText("194M");
    t.SetCharacterSize(1.5f);
    t.SetKeepInFrame(keep);
    return t;
  }

  std::vector<LayoutFault> Check() { return CheckWorldTexts(font_, Camera::ScreenSize()); }

  FontMetrics font_;
  Camera* camera_ = nullptr;
};

TEST_F(WorldTextTest, LabelCutByTheRightEdgeIsAFaultUnlessKeptInFrame) {
  // 20 m ahead, centred where the right edge of a 60° portrait view is.
  const float edge = 20.0f * std::tan(30.0f * 3.14159265f / 180.0f) * camera_->aspect();
  TextMeshWorld& cut = Label({edge, 0, 20}, false);
  Frame();
  const std::vector<LayoutFault> faults = Check();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].kind, LayoutFault::Kind::TextOffScreen);
  EXPECT_EQ(faults[0].element, "ScoreText");

  cut.SetKeepInFrame(true);
  EXPECT_TRUE(Check().empty());
  const WorldTextPlacement p = PlaceWorldText(cut, *camera_, font_, {0, 0, 1080, 1920});
  EXPECT_GT(p.block.x + p.block.width, 1080.0f);  // as projected, it reaches past the edge
  EXPECT_LT(p.shift.x, 0.0f);
  EXPECT_NEAR(p.drawn().x + p.drawn().width, 1080.0f - 1080.0f * kFrameMargin, 0.01f);  // moved just inside
  EXPECT_FLOAT_EQ(p.shift.y, 0.0f);
}

TEST_F(WorldTextTest, LabelsInViewOutOfViewOrBehindAreLeftAlone) {
  TextMeshWorld& centred = Label({0, 0, 20}, true);
  Label({200, 0, 20}, false);  // a sign far out of view
  Label({0, 0, -20}, true);    // behind the camera
  Frame();
  EXPECT_TRUE(Check().empty());
  const WorldTextPlacement p = PlaceWorldText(centred, *camera_, font_, {0, 0, 1080, 1920});
  EXPECT_TRUE(p.inFront);
  EXPECT_FLOAT_EQ(p.shift.x, 0.0f);
  EXPECT_FLOAT_EQ(p.shift.y, 0.0f);
  EXPECT_NEAR(p.block.center().x, 540.0f, 1.0f);  // the middle anchor sits on the origin
}

}  // namespace
}  // namespace rj::test
