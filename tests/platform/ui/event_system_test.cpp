/*
 * Tests which UI object lies under a point and what a pointer press does to it. The hit-order
 * tests query RaycastAll directly through HitNames and need no frame, while the click and hover
 * tests queue input and let a frame process it. The fixture gives each test an event system and a
 * root canvas, and tests add overlapping elements to them. Overlap is deliberate: the order of the
 * returned names, topmost first, shows both what was hit and what was drawn above what.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace rj::test {
namespace {

class EventSystemTest : public UiTest {
 protected:
  // The base set-up runs first, before any object is created. Both pointers are then set afresh,
  // as gtest builds a new fixture object for each test.
  void SetUp() override {
    UiTest::SetUp();
    events = &MakeEventSystem();
    canvas = &MakeCanvas();
  }

  // Returns names in the order RaycastAll gave them, without sorting, so comparisons with a
  // literal list check order as well as content.
  std::vector<std::string> HitNames(Vector2 p) {
    std::vector<RaycastResult> hits;
    events->RaycastAll(p, hits);
    std::vector<std::string> names;
    for (const RaycastResult& r : hits) names.push_back(r.gameObject->name());
    return names;
  }

  /// A button with an image background; counts its clicks.
  Button& MakeButton(const char* name, Transform& parent, Vector2 min, Vector2 size, int& clicks) {
    // The button sits on the image's own object, so a hit on the image finds it there. The click
    // counter is captured by reference and must outlive the button's clicks.
    Image& img = MakeImage(name, parent, min, size);
    Button& b = img.gameObject().AddComponent<Button>();
    b.onClick.Subscribe([&clicks] { ++clicks; });
    return b;
  }

  EventSystem* events = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, LaterSiblingsAndChildrenAreOnTop) {
  Image& back = MakeImage("Back", canvas->transform(), {0, 0}, {200, 200});
  MakeImage("Front", canvas->transform(), {100, 100}, {200, 200});
  MakeImage("BackChild", back.transform(), {10, 10}, {50, 50});
  // Back covers 0..200 and Front 100..300 on both axes, so (150, 150) lies in both, while (20, 20)
  // lies in Back and its child.
  EXPECT_EQ(HitNames({150, 150}), (std::vector<std::string>{"Front", "Back"}));
  EXPECT_EQ(HitNames({20, 20}), (std::vector<std::string>{"BackChild", "Back"}));
  EXPECT_TRUE(HitNames({500, 500}).empty());
}

TEST_F(EventSystemTest, NestedCanvasSortsWithItsParentUnlessItOverridesSorting) {
  // Under the root canvas: an element, then a nested canvas holding one, then another element.
  MakeImage("First", canvas->transform(), {0, 0}, {100, 100});
  GameObject& nestedObject = MakeElement("Nested", canvas->transform(), {0, 0}, {100, 100});
  Canvas& nested = nestedObject.AddComponent<Canvas>();
  // Set before overriding is turned on, so the first check can show that 9 has no effect yet.
  nested.SetSortingOrder(9);
  MakeImage("InNested", nestedObject.transform(), {0, 0}, {100, 100});
  MakeImage("Last", canvas->transform(), {0, 0}, {100, 100});
  // A plain nested canvas is part of its root's draw order, once; its sorting order is unused.
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Last", "InNested", "First"}));
  // Overriding, it sorts on its own order above the root (and no longer within it).
  nested.SetOverrideSorting(true);
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"InNested", "Last", "First"}));
  // A group above it still reaches into it.
  canvas->gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
  // Even with its own sorting, the nested canvas obeys the group on the root, so InNested
  // disappears along with First and Last.
  EXPECT_TRUE(HitNames({50, 50}).empty());
}

// Creation order is default, Top, Low, but the hits come out by sorting order, 5 then 1 then the
// default canvas.
TEST_F(EventSystemTest, HigherSortingOrderCanvasIsHitFirst) {
  Canvas& top = MakeCanvas("Top", 5);
  MakeImage("OnTop", top.transform(), {0, 0}, {100, 100});
  // Created after the sorted canvas, on a lower order: still below it.
  Canvas& low = MakeCanvas("Low", 1);
  MakeImage("OnLow", low.transform(), {0, 0}, {100, 100});
  MakeImage("OnDefault", canvas->transform(), {0, 0}, {100, 100});
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"OnTop", "OnLow", "OnDefault"}));
}

// Each excluded element covers the same square as Below and comes later in the hierarchy, so one
// that was wrongly hit would show up ahead of it in the list.
TEST_F(EventSystemTest, ExcludedElementsAreNotHit) {
  MakeImage("Below", canvas->transform(), {0, 0}, {100, 100});
  Image& noTarget = MakeImage("NoTarget", canvas->transform(), {0, 0}, {100, 100});
  noTarget.SetRaycastTarget(false);
  GameObject& groupRoot = MakeElement("Group", canvas->transform(), {0, 0}, {100, 100});
  groupRoot.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
  MakeImage("InGroup", groupRoot.transform(), {0, 0}, {100, 100});
  Image& hidden = MakeImage("Hidden", canvas->transform(), {0, 0}, {100, 100});
  hidden.gameObject().SetActive(false);
  Image& disabled = MakeImage("Disabled", canvas->transform(), {0, 0}, {100, 100});
  disabled.SetEnabled(false);
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Below"}));

  // A canvas group that ignores its parents blocks again below one that does not.
  GameObject& inner = MakeElement("Inner", groupRoot.transform(), {0, 0}, {100, 100});
  // The outer group still stops InGroup, but this group no longer inherits from it, so InInner is
  // hit.
  inner.AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
  MakeImage("InInner", inner.transform(), {0, 0}, {100, 100});
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"InInner", "Below"}));
}

// The label is the topmost hit and has no click handler of its own, so the click must travel up to
// its parent button. Hover still names the label, the object actually hit.
TEST_F(EventSystemTest, ClickOnChildTextReachesTheButton) {
  int clicks = 0;
  Button& button = MakeButton("Button", canvas->transform(), {100, 100}, {300, 120}, clicks);
  Text& label = MakeElement("Label", button.transform(), {0, 0}, {300, 120}).AddComponent<Text>();
  label.SetText("Play");
  Tap({200, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(events->IsPointerOverGameObject());
  EXPECT_EQ(events->currentHoveredObject(), &label.gameObject());
}

// Down and up are both queued before the single frame, so the event system has to handle each one
// in order rather than look at the final button state.
TEST_F(EventSystemTest, PressAndReleaseInOneFrameClicks) {
  int clicks = 0;
  MakeButton("Button", canvas->transform(), {0, 0}, {100, 100}, clicks);
  InputSource::PointerMove({50, 50});
  InputSource::PointerDown(0, {50, 50});
  InputSource::PointerUp(0, {50, 50});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressOnOneButtonReleaseOnAnotherDoesNotClick) {
  int a = 0, b = 0;
  MakeButton("A", canvas->transform(), {0, 0}, {100, 100}, a);
  MakeButton("B", canvas->transform(), {200, 0}, {100, 100}, b);
  InputSource::PointerMove({50, 50});
  InputSource::PointerDown(0, {50, 50});
  Frame();
  InputSource::PointerMove({250, 50});
  Frame();
  InputSource::PointerUp(0, {250, 50});
  Frame();
  // A was pressed but not released on, and B was released on but not pressed, so neither counts.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  // Back on the pressed button before releasing is still a click.
  InputSource::PointerDown(0, {250, 50});
  Frame();
  // B spans x 200 to 300, so 400 is off it. Leaving does not cancel the press, because the release
  // at (260, 60) is over B again.
  InputSource::PointerMove({400, 50});
  Frame();
  InputSource::PointerMove({260, 60});
  InputSource::PointerUp(0, {260, 60});
  Frame();
  EXPECT_EQ(b, 1);
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresClicksButStillBlocks) {
  int below = 0, top = 0;
  MakeButton("Below", canvas->transform(), {0, 0}, {100, 100}, below);
  Button& covering = MakeButton("Top", canvas->transform(), {0, 0}, {100, 100}, top);
  covering.SetInteractable(false);
  Tap({50, 50});
  EXPECT_EQ(top, 0);
  EXPECT_EQ(below, 0) << "the disabled button takes the hit, nothing below gets it";
  EXPECT_TRUE(events->IsPointerOverGameObject());
  // The tint is read from the button's own colour set, so the check holds whatever the default
  // disabled colour is.
  EXPECT_EQ(covering.CurrentTint(), covering.colors().disabledColor);

  covering.SetInteractable(true);
  Tap({50, 50});
  EXPECT_EQ(top, 1);
}

TEST_F(EventSystemTest, CanvasGroupNotInteractableDisablesButtons) {
  GameObject& panel = MakeElement("Panel", canvas->transform(), {0, 0}, {100, 100});
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  int clicks = 0;
  Button& button = MakeButton("Button", panel.transform(), {0, 0}, {100, 100}, clicks);
  group.SetInteractable(false);
  // Read with no frame in between: the group's change must show in the button at once.
  EXPECT_FALSE(button.IsInteractable());
  Tap({50, 50});
  EXPECT_EQ(clicks, 0);
  group.SetInteractable(true);
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerOverUiIsFalseOffTheUi) {
  MakeImage("Panel", canvas->transform(), {0, 0}, {100, 100});
  // Hover state is updated by a frame, not by the move itself, hence a Frame after each move.
  InputSource::PointerMove({500, 900});
  Frame();
  EXPECT_FALSE(events->IsPointerOverGameObject());
  InputSource::PointerMove({50, 50});
  Frame();
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, WorldCanvasIsHitThroughTheMainCamera) {
  MakeMainCamera();
  Image& face = MakeWorldSign({0, 0, 10});
  // The sign is the parent of Face, so moving it later carries the face along.
  Transform& sign = *face.transform().parent();
  // Screen overlays stay above world canvases.
  MakeImage("Overlay", canvas->transform(), {0, 0}, {100, 100});

  EXPECT_EQ(HitNames({540, 960}), (std::vector<std::string>{"Face"})) << "the screen centre looks at the sign";
  std::vector<RaycastResult> hits;
  events->RaycastAll({540, 960}, hits);
  ASSERT_EQ(hits.size(), 1u);
  // The distance matches the sign's depth of 10 in front of the camera, with a small tolerance for
  // rounding in the projection.
  EXPECT_NEAR(hits[0].distance, 10.0f, 1e-4f);
  EXPECT_EQ(hits[0].graphic, &face);
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Overlay"})) << "the corner misses the 4 m sign";
  // Mirrors the sign to the other side of the camera, where the ray's line would still cross it
  // but only backwards.
  sign.SetPosition({0, 0, -10});
  EXPECT_TRUE(HitNames({540, 960}).empty()) << "a canvas behind the camera is never hit";
}

}  // namespace
}  // namespace rj::test
