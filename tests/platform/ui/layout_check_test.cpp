// The layout check on small hand-built screens: each fault it reports, and
// the layouts it must leave alone (a modal shade over a menu, a label inside
// its button, a text shrunk by best fit).

#include "platform/ui/layout_check.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace rj::test {
namespace {

class LayoutCheckTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const std::string file = FontMetrics::FindUiFont(RAMPJET_ASSET_DIR);
    ASSERT_FALSE(file.empty()) << "no TrueType font installed";
    ASSERT_TRUE(font_.Load(file));
  }

  static Button& MakeButton(const char* name, Transform& parent, Vector2 min, Vector2 size, const char* label) {
    Image& bg = MakeImage(name, parent, min, size);
    Button& b = bg.gameObject().AddComponent<Button>();
    Text& t = MakeElement("Label", bg.transform(), {0, 0}, size).AddComponent<Text>();
    t.SetText(label);
    t.SetFontSize(40);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetRaycastTarget(false);
    return b;
  }

  std::vector<LayoutFault> Check(const std::vector<ScreenBlocker>& blockers = {}) {
    Frame();
    return CheckScreenLayout(font_, {1080, 1920}, blockers);
  }

  FontMetrics font_;
};

std::string Summary(const std::vector<LayoutFault>& faults) {
  std::string s;
  for (const LayoutFault& f : faults) s += std::string(ToString(f.kind)) + ": " + f.element + " " + f.detail + "\n";
  return s;
}

TEST_F(LayoutCheckTest, AFittingScreenPasses) {
  Canvas& c = MakeCanvas("Menu");
  MakeButton("Play", c.transform(), {100, 100}, {400, 120}, "PLAY");
  MakeButton("Shop", c.transform(), {600, 100}, {400, 120}, "SHOP");
  // A modal shade over the whole menu blocks its buttons on purpose.
  Canvas& modal = MakeCanvas("Modal", 5);
  MakeImage("Shade", modal.transform(), {0, 0}, {1080, 1920});
  // Its box lies over part of a menu button that the shade already blocks.
  MakeImage("Box", modal.transform(), {200, 150}, {680, 900});
  MakeButton("Close", modal.transform(), {340, 900}, {400, 120}, "CLOSE");
  // Too long for its box at 40 px, but best fit shrinks it.
  Text& fitted = MakeElement("Fitted", modal.transform(), {0, 1500}, {300, 60}).AddComponent<Text>();
  fitted.SetText("OFFLINE-EINNAHMEN");
  fitted.SetFontSize(40);
  fitted.SetResizeTextForBestFit(true);
  EXPECT_TRUE(Check().empty()) << Summary(Check());
}

TEST_F(LayoutCheckTest, ReportsEachFaultWithItsElement) {
  Canvas& c = MakeCanvas("Menu");
  MakeButton("Ramp", c.transform(), {20, 20}, {300, 150}, "RAMP");
  MakeButton("Long", c.transform(), {400, 400}, {200, 60}, "OFFLINE EARNINGS");
  MakeButton("Blank", c.transform(), {400, 800}, {200, 80}, "");
  Text& edge = MakeElement("Distance", c.transform(), {900, 1000}, {400, 80}).AddComponent<Text>();
  edge.SetText("194 m");
  edge.SetFontSize(60);
  edge.SetAlignment(TextAnchor::MiddleCenter);
  // A small floor stops best fit before the text fits.
  Text& floored = MakeElement("Floored", c.transform(), {0, 1200}, {100, 60}).AddComponent<Text>();
  floored.SetText("NEUER REKORD");
  floored.SetFontSize(50);
  floored.SetResizeTextForBestFit(true);
  floored.SetResizeTextMinSize(30);
  // Another clickable graphic drawn over the lower half of Long.
  Canvas& top = MakeCanvas("Popup", 3);
  MakeImage("Box", top.transform(), {300, 300}, {400, 130});

  const std::vector<LayoutFault> faults = Check({{"Banner", {0, 0, 1080, 100}}});
  using K = LayoutFault::Kind;
  const struct {
    K kind;
    const char* element;
  } expected[] = {
      {K::TextOverflowsRect, "Menu/Long/Label"}, {K::TextOverflowsRect, "Menu/Floored"},
      {K::TextOffScreen, "Menu/Distance"},       {K::ControlCovered, "Menu/Ramp"},
      {K::ControlCovered, "Menu/Long"},          {K::EmptyButtonLabel, "Menu/Blank"},
  };
  for (const auto& e : expected) {
    const bool found = std::any_of(faults.begin(), faults.end(), [&](const LayoutFault& f) {
      return f.kind == e.kind && f.element == e.element;
    });
    EXPECT_TRUE(found) << ToString(e.kind) << " " << e.element << " not reported; got:\n" << Summary(faults);
  }
  EXPECT_EQ(faults.size(), std::size(expected)) << Summary(faults);
}

}  // namespace
}  // namespace rj::test
