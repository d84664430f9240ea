// Screen-shape classes, the list's fallback entry, and what the manager
// applies to its canvas and banner-blocker strip when it starts.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "frontend/aspect_manager.h"
#include "platform/engine/runtime.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "rampjet_test.h"

namespace {

using AR = AspectRatio;

// Checks how a width-over-height ratio becomes a screen class, how that class picks an entry from
// the settings list, and what the manager then does with the entry. The first tests call
// UISettings directly, with hand-made lists or the shipped asset. The fixture tests go through
// Run, which builds a small scene, hands the manager its list and runs one frame; the results are
// read from the scaler and the strip, whose starting values differ from every entry used.
struct ShapeCase {
  float ratio;
  AR expected;
  const char* why;
};

// The exact ratios 0.5 and 0.75 have classes of their own, while 1.5 belongs to neither
// neighbouring range and ends in the 16:9 fallback. NaN ends there too, because every ordered
// comparison with it is false.
TEST(UISettingsTest, ClassifiesScreenShapes) {
  const ShapeCase cases[] = {
      {1080.0f / 2340.0f, AR::Aspect9by19_5, "1080x2340 phone"},
      {1080.0f / 1920.0f, AR::Aspect9by16, "1080x1920 phone (0.5625)"},
      {1440.0f / 2880.0f, AR::Aspect9by18, "exactly 0.5"},
      {1536.0f / 2048.0f, AR::Aspect3by4, "exactly 0.75 tablet"},
      {1080.0f / 2280.0f, AR::Aspect9by19, "between 0.47 and 0.5"},
      {0.65f, AR::Aspect9by16Nav, "between 0.6 and 0.75"},
      {0.8f, AR::Aspect5by4, "between 0.75 and 1.3"},
      {1.4f, AR::Aspect4by3, "between 1.3 and 1.5"},
      {1.6f, AR::Aspect16by10, "between 1.5 and 1.7"},
      {1920.0f / 1080.0f, AR::Aspect16by9, "landscape 16:9"},
      {1.5f, AR::Aspect16by9, "exactly on the open bound 1.5"},
      // The float bounds widened to double sit on one side of the double bound.
      {0.47f, AR::Aspect9by19_5, "0.47f is below the double 0.47"},
      {0.6f, AR::Aspect9by16Nav, "0.6f is above the double 0.6"},
      {1.3f, AR::Aspect5by4, "1.3f is below the double 1.3"},
      {1.7f, AR::Aspect16by9, "1.7f is above the double 1.7"},
      {std::nanf(""), AR::Aspect16by9, "no ratio at all"},
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(UISettings::GetAspectRatio(c.ratio), c.expected) << c.why;
  }
}

UISettings List(std::initializer_list<AspectDatum> entries) {
  UISettings s;
  s.AspectRatioData = entries;
  return s;
}

TEST(UISettingsTest, AMissingClassFallsBackToNineBySixteen) {
  // Two entries share the 3:4 class so that the lookup has to choose by list order, and 16:9 is
  // left out so that it has to fall back to "a".
  const UISettings s = List({{"a", AR::Aspect9by16, {1080, 1920}, 150}, {"b", AR::Aspect3by4, {1536, 2048}, 190},
                             {"c", AR::Aspect3by4, {1, 1}, 1}});
  ASSERT_NE(s.GetAspectRatioDatum(AR::Aspect3by4), nullptr);
  EXPECT_EQ(s.GetAspectRatioDatum(AR::Aspect3by4)->Name, "b") << "the first entry of a class wins";
  ASSERT_NE(s.GetAspectRatioDatum(AR::Aspect16by9), nullptr);
  EXPECT_EQ(s.GetAspectRatioDatum(AR::Aspect16by9)->Name, "a");
  // The fallback is itself a lookup: without a 9:16 entry the result is null, even though the list
  // is not empty.
  EXPECT_EQ(List({{"b", AR::Aspect3by4, {1536, 2048}, 190}}).GetAspectRatioDatum(AR::Aspect16by9), nullptr);
  EXPECT_EQ(List({}).GetAspectRatioDatum(AR::Aspect9by16), nullptr);
}

TEST(UISettingsTest, TheShippedListHasEveryClassOnce) {
  rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  const UISettings s = UISettings::FromAsset(rj::Resources::LoadSettings(UISettings::kAssetName));
  std::set<AR> seen;
  for (const AspectDatum& d : s.AspectRatioData) {
    // insert reports false in `second` for a class already seen, so a duplicate is named here;
    // together with the size check below, this means exactly ten entries.
    EXPECT_TRUE(seen.insert(d.aspectRatio).second) << d.Name;
    EXPECT_GT(d.referenceResolution.x, 0) << d.Name;
    EXPECT_GT(d.referenceResolution.y, 0) << d.Name;
  }
  EXPECT_EQ(seen.size(), 10u);
  // The 9:16 entry matches the layout's own reference, so the common phone sees the layout unchanged.
  const AspectDatum* common = s.GetAspectRatioDatum(AR::Aspect9by16);
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->referenceResolution, (rj::Vector2{1080, 1920}));
}

class AspectManagerTest : public RampjetTest {
 protected:

  /// A main camera, a canvas with a scaler and a strip 300 wide and 40 high,
  /// and the manager, started on a `width` x `height` screen.
  void Run(int width, int height, UISettings shapes) {
    rj::Screen::SetResolution(width, height);
    rj::GameObject& cameraObject = rj::GameObject::Create("MainCamera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<rj::Camera>();
    rj::GameObject& canvas = rj::GameObject::Create("Canvas");
    canvas.AddComponent<rj::RectTransform>();
    canvas.AddComponent<rj::Canvas>();
    scaler = &canvas.AddComponent<rj::CanvasScaler>();
    // A size that no test entry uses, so a scaler the manager left alone can be told from one it
    // set.
    scaler->SetReferenceResolution({800, 600});
    strip = &rj::GameObject::Create("BannerBlocker", &canvas.transform()).AddComponent<rj::RectTransform>();
    strip->SetSizeDelta({300, 40});
    auto& manager = canvas.AddComponent<AspectManager>();
    // The list and the strip are assigned after AddComponent, so the manager has to do its work in
    // the frame run below, not on being added.
    manager.m_UISettings = std::move(shapes);
    manager.bannerBlockerTransform = rj::MakeHandle(strip);
    rj::Engine::Instance().RunFrames(1);
  }

  // Both are null until Run, and a second Run points them at the new scene's objects.
  rj::CanvasScaler* scaler = nullptr;
  rj::RectTransform* strip = nullptr;
};

TEST_F(AspectManagerTest, AppliesTheScreensEntryToScalerAndStrip) {
  // 1080 / 2340 is about 0.46, below 0.47, so "tall" must win although the fallback entry is
  // listed first.
  Run(1080, 2340, List({{"common", AR::Aspect9by16, {1080, 1920}, 150}, {"tall", AR::Aspect9by19_5, {1080, 2340}, 170}}));
  EXPECT_EQ(scaler->referenceResolution(), (rj::Vector2{1080, 2340}));
  EXPECT_EQ(strip->sizeDelta(), (rj::Vector2{300, 170})) << "the width stays, the height is the entry's";
}

TEST_F(AspectManagerTest, AnUnlistedShapeUsesNineBySixteenAndNoUsableEntryChangesNothing) {
  // 1536 / 2048 is 0.75, the 3:4 class, which this list lacks.
  Run(1536, 2048, List({{"common", AR::Aspect9by16, {1080, 1920}, 150}}));
  EXPECT_EQ(scaler->referenceResolution(), (rj::Vector2{1080, 1920}));
  EXPECT_EQ(strip->sizeDelta(), (rj::Vector2{300, 150}));

  // The second half needs a fresh runtime, so that only the new manager acts on the new canvas.
  rj::Engine::Instance().Reset();
  // Neither 3:4 nor the 9:16 fallback is listed, so the lookup gives null and the 800x600 and 40
  // set by Run must survive.
  Run(1536, 2048, List({{"tall", AR::Aspect9by19_5, {1080, 2340}, 170}}));
  EXPECT_EQ(scaler->referenceResolution(), (rj::Vector2{800, 600}));
  EXPECT_EQ(strip->sizeDelta(), (rj::Vector2{300, 40}));
}

}  // namespace
