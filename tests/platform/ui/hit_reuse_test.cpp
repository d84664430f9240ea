// The event system keeps the last frame's hit test while nothing it reads has
// changed. Each change below moves the hit under a held pointer; a frame after
// it must see the new hit, exactly as a fresh RaycastAll does.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/object_functions.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_events.h"
#include "ui_fixture.h"

namespace rj::test {
namespace {

constexpr Vector2 kPointer{50, 50};

/// A screen canvas (with a scaler at 1 pixel per unit) holding Back (0..200)
/// and, drawn above it, Front (0..100) with a canvas group of its own; a
/// second canvas below the first (sorting order -1) holds Other over both.
struct Layout {
  Canvas* canvas;
  CanvasScaler* scaler;
  Image* back;
  Image* front;
  CanvasGroup* frontGroup;
  Canvas* other;
};

struct HitChange {
  const char* name;
  /// Runs before the first frame (nothing when null).
  std::function<void(Layout&)> prepare;
  /// Runs between the frame whose hit is kept and the one that must see it.
  std::function<void(Layout&)> change;
  /// The object hovered after the change ("" for none).
  const char* hovered;
};

void PrintTo(const HitChange& c, std::ostream* os) { *os << c.name; }

class HitReuseTest : public UiTest, public ::testing::WithParamInterface<HitChange> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    events = &MakeEventSystem();
    s.canvas = &MakeCanvas("Canvas");
    s.scaler = &s.canvas->gameObject().AddComponent<CanvasScaler>();
    s.back = &MakeImage("Back", s.canvas->transform(), {0, 0}, {200, 200});
    s.front = &MakeImage("Front", s.canvas->transform(), {0, 0}, {100, 100});
    s.frontGroup = &s.front->gameObject().AddComponent<CanvasGroup>();
    s.other = &MakeCanvas("Other", -1);
    MakeImage("Other", s.other->transform(), {0, 0}, {300, 300});
  }

  std::string Hovered() const {
    const GameObject* go = events->currentHoveredObject();
    return go ? go->name() : "";
  }

  /// The topmost object a fresh hit test finds under the pointer.
  std::string FreshHit() const {
    const Vector3 p = Input::mousePosition();
    std::vector<RaycastResult> hits;
    events->RaycastAll({p.x, p.y}, hits);
    return hits.empty() ? "" : hits.front().gameObject->name();
  }

  EventSystem* events = nullptr;
  Layout s{};
};

TEST_P(HitReuseTest, ChangeIsSeenByTheNextFrame) {
  const HitChange& c = GetParam();
  if (c.prepare) c.prepare(s);
  InputSource::PointerMove(kPointer);
  InputSource::PointerDown(0, kPointer);
  Frame();
  Frame();  // a frame that reuses the first one's hit
  const std::string before = Hovered();
  ASSERT_NE(before, c.hovered) << "the change must move the hit";
  c.change(s);
  Frame();
  EXPECT_EQ(Hovered(), c.hovered);
  EXPECT_EQ(Hovered(), FreshHit());
}

RectTransform& FrontRect(Layout& s) { return *s.front->rectTransform(); }
// Front spanning its anchors, 0..0.1 of the canvas (0..108 x 0..192 pixels).
void StretchFront(Layout& s) {
  FrontRect(s).SetAnchorMax({0.1f, 0.1f});
  FrontRect(s).SetSizeDelta({0, 0});
}
void ScaleWithScreen(Layout& s, Vector2 reference) {
  s.scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  s.scaler->SetReferenceResolution(reference);
}
void PhysicalSize(Layout& s, CanvasScaler::Unit unit, float dpi) {
  s.scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
  s.scaler->SetPhysicalUnit(unit);
  Screen::SetDpi(dpi);
}

// At a scale of 0.2 the pointer is off both of the first canvas's elements, on Other.
const HitChange kChanges[] = {
    // Graphics and their objects.
    {"RaycastTarget", nullptr, [](Layout& s) { s.front->SetRaycastTarget(false); }, "Back"},
    {"GraphicDisabled", nullptr, [](Layout& s) { s.front->SetEnabled(false); }, "Back"},
    {"ObjectDeactivated", nullptr, [](Layout& s) { s.front->gameObject().SetActive(false); }, "Back"},
    {"CanvasObjectDeactivated", nullptr, [](Layout& s) { s.canvas->gameObject().SetActive(false); }, "Other"},
    {"GraphicDestroyed", nullptr, [](Layout& s) { DestroyImmediate(*s.front); }, "Back"},
    {"GraphicAdded", nullptr, [](Layout& s) { UiTest::MakeImage("Cover", s.canvas->transform(), {0, 0}, {60, 60}); },
     "Cover"},
    // Rect transforms.
    {"AnchoredPosition", nullptr, [](Layout& s) { FrontRect(s).SetAnchoredPosition({100, 100}); }, "Back"},
    {"SizeDelta", nullptr, [](Layout& s) { FrontRect(s).SetSizeDelta({40, 40}); }, "Back"},
    {"SizeWithCurrentAnchors", nullptr, [](Layout& s) { FrontRect(s).SetSizeWithCurrentAnchors(0, 40); }, "Back"},
    {"LocalPosition", nullptr, [](Layout& s) { FrontRect(s).SetLocalPosition({300, 300, 0}); }, "Back"},
    {"Pivot", nullptr, [](Layout& s) { FrontRect(s).SetPivot({1, 1}); }, "Back"},
    {"AnchorMin", StretchFront, [](Layout& s) { FrontRect(s).SetAnchorMin({0.05f, 0.05f}); }, "Back"},
    {"AnchorMax", StretchFront, [](Layout& s) { FrontRect(s).SetAnchorMax({0.02f, 0.02f}); }, "Back"},
    {"RectTransformRemoved", [](Layout& s) { FrontRect(s).SetAnchoredPosition({300, 300}); },
     // Without one, Front takes its parent's rectangle, the whole screen.
     [](Layout& s) { DestroyImmediate(FrontRect(s)); }, "Front"},
    {"RectTransformAdded",
     [](Layout& s) {
       GameObject& holder = GameObject::Create("Holder", &s.canvas->transform());
       s.front->transform().SetParent(&holder.transform(), false);
     },
     // The holder now has a 100 x 100 rectangle at the screen's centre, with Front at its corner.
     [](Layout& s) { s.front->transform().parent()->gameObject().AddComponent<RectTransform>(); }, "Back"},
    // The hierarchy.
    {"LocalScale", nullptr, [](Layout& s) { s.front->transform().SetLocalScale({0.1f, 0.1f, 1}); }, "Back"},
    {"AncestorScale",
     [](Layout& s) {
       GameObject& holder = GameObject::Create("Holder", &s.canvas->transform());
       s.front->transform().SetParent(&holder.transform(), false);
     },
     [](Layout& s) { s.front->transform().parent()->SetLocalScale({0.1f, 0.1f, 1}); }, "Back"},
    {"SiblingOrder", nullptr, [](Layout& s) { s.front->transform().SetAsFirstSibling(); }, "Back"},
    {"LeftTheCanvas", nullptr, [](Layout& s) { s.front->transform().SetParent(nullptr); }, "Back"},
    {"MovedToALowerCanvas", nullptr, [](Layout& s) { s.front->transform().SetParent(&s.other->transform(), false); },
     "Back"},
    // Canvas groups.
    {"GroupBlocksRaycasts", nullptr, [](Layout& s) { s.frontGroup->SetBlocksRaycasts(false); }, "Back"},
    {"GroupEnabled",
     [](Layout& s) {
       s.frontGroup->SetBlocksRaycasts(false);
       s.frontGroup->SetEnabled(false);
     },
     [](Layout& s) { s.frontGroup->SetEnabled(true); }, "Back"},
    {"GroupIgnoresParents",
     [](Layout& s) { s.canvas->gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
     [](Layout& s) { s.frontGroup->SetIgnoreParentGroups(true); }, "Front"},
    // Only an object's first group counts, enabled or not: removing a disabled
    // one lets the blocking one behind it count.
    {"DisabledGroupRemoved",
     [](Layout& s) {
       s.frontGroup->SetEnabled(false);
       s.front->gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
     },
     [](Layout& s) { DestroyImmediate(*s.frontGroup); }, "Back"},
    // Canvases.
    {"CanvasSortingOrder", nullptr, [](Layout& s) { s.other->SetSortingOrder(1); }, "Other"},
    {"CanvasDisabled", nullptr, [](Layout& s) { s.canvas->SetEnabled(false); }, "Other"},
    {"CanvasEnabled",
     [](Layout& s) {
       s.other->SetSortingOrder(1);
       s.other->SetEnabled(false);
     },
     [](Layout& s) { s.other->SetEnabled(true); }, "Other"},
    {"CanvasRenderMode", nullptr, [](Layout& s) { s.canvas->SetRenderMode(RenderMode::WorldSpace); }, "Other"},
    {"NestedCanvasOverridesSorting",
     [](Layout& s) {
       GameObject& nested = UiTest::MakeElement("Nested", s.canvas->transform(), {0, 0}, {200, 200});
       nested.AddComponent<Canvas>().SetSortingOrder(-2);
       s.front->transform().SetParent(&nested.transform(), false);
     },
     [](Layout& s) { s.front->transform().parent()->gameObject().GetComponent<Canvas>()->SetOverrideSorting(true); },
     "Back"},
    {"CanvasScaleFactor", [](Layout& s) { s.scaler->SetEnabled(false); },
     [](Layout& s) { s.canvas->SetScaleFactor(0.2f); }, "Other"},
    // Canvas scalers and the screen.
    {"ScalerScaleFactor", nullptr, [](Layout& s) { s.scaler->SetScaleFactor(0.2f); }, "Other"},
    {"ScalerDisabled", [](Layout& s) { s.canvas->SetScaleFactor(0.2f); }, [](Layout& s) { s.scaler->SetEnabled(false); },
     "Other"},
    {"ScalerRemoved", [](Layout& s) { s.canvas->SetScaleFactor(0.2f); }, [](Layout& s) { DestroyImmediate(*s.scaler); },
     "Other"},
    {"ScalerMode", [](Layout& s) { s.scaler->SetReferenceResolution({5400, 9600}); },
     [](Layout& s) { s.scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize); }, "Other"},
    {"ScalerReference", [](Layout& s) { ScaleWithScreen(s, {1080, 1920}); },
     [](Layout& s) { s.scaler->SetReferenceResolution({5400, 9600}); }, "Other"},
    {"ScalerMatch", [](Layout& s) { ScaleWithScreen(s, {1080, 9600}); },
     [](Layout& s) { s.scaler->SetMatchWidthOrHeight(1); }, "Other"},
    {"ScalerMatchMode", [](Layout& s) { ScaleWithScreen(s, {1080, 9600}); },
     [](Layout& s) { s.scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand); }, "Other"},
    {"ScalerUnit", [](Layout& s) { PhysicalSize(s, CanvasScaler::Unit::Picas, 7.2f); },
     [](Layout& s) { s.scaler->SetPhysicalUnit(CanvasScaler::Unit::Points); }, "Other"},
    {"ScalerFallbackDpi", [](Layout& s) { PhysicalSize(s, CanvasScaler::Unit::Points, 0); },
     [](Layout& s) { s.scaler->SetFallbackScreenDPI(14.4f); }, "Other"},
    {"ScreenSize", [](Layout& s) { ScaleWithScreen(s, {1080, 1920}); },
     [](Layout&) { Screen::SetResolution(216, 384); }, "Other"},
    {"ScreenDpi", [](Layout& s) { PhysicalSize(s, CanvasScaler::Unit::Points, 72); },
     [](Layout&) { Screen::SetDpi(14.4f); }, "Other"},
    // The pointer.
    {"PointerMoved", nullptr, [](Layout&) { InputSource::PointerMove({150, 150}); }, "Back"},
};

INSTANTIATE_TEST_SUITE_P(Changes, HitReuseTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<HitChange>& info) { return std::string(info.param.name); });


// A world canvas's hits follow the camera, which the UI does not track: a frame
// that tests one never keeps the answer.
TEST_F(HitReuseTest, WorldCanvasHitFollowsTheCamera) {
  GameObject& cam = MakeMainCamera();
  MakeWorldSign({0, 0, 10});
  const Vector2 centre{540, 960};
  InputSource::PointerMove(centre);
  InputSource::PointerDown(0, centre);
  Frame();
  Frame();
  EXPECT_EQ(Hovered(), "Face");
  cam.transform().SetPosition({10, 0, 0});
  Frame();
  EXPECT_EQ(Hovered(), "");
}

/// Records the pointer events its object gets, with the object hovered at each.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IDragHandler {
 public:
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  std::vector<std::string> events;

 private:
  void Add(const char* e) { events.emplace_back(e); }
};

struct HoldCase {
  const char* name;
  /// What happens while the pointer is held on the button.
  std::function<void(Image& button, Transform& canvas)> midHold;
  const char* hoveredAfter;
  std::vector<std::string> events;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HeldPointerTest : public UiTest, public ::testing::WithParamInterface<HoldCase> {};

// Pressed on a button over a backdrop, held for a few frames while the button
// changes, then released where it was pressed.
TEST_P(HeldPointerTest, EventsFollowTheButton) {
  const HoldCase& c = GetParam();
  EventSystem& events = MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  MakeImage("Back", canvas.transform(), {0, 0}, {400, 400});
  Image& button = MakeImage("Button", canvas.transform(), {0, 0}, {100, 100});
  Recorder& recorder = button.gameObject().AddComponent<Recorder>();
  const auto hovered = [&] {
    const GameObject* go = events.currentHoveredObject();
    return std::string(go ? go->name() : "");
  };

  InputSource::PointerMove(kPointer);
  InputSource::PointerDown(0, kPointer);
  Frame();
  Frame();
  EXPECT_EQ(hovered(), "Button");
  c.midHold(button, canvas.transform());
  Frame();
  Frame();
  EXPECT_EQ(hovered(), c.hoveredAfter);
  InputSource::PointerMove(kPointer);
  InputSource::PointerUp(0, kPointer);
  Frame();
  EXPECT_EQ(recorder.events, c.events);
  EXPECT_EQ(events.currentPressedObject(), nullptr);
}

const HoldCase kHolds[] = {
    {"Unchanged", [](Image&, Transform&) {}, "Button", {"down", "up", "click"}},
    {"DraggedWithin", [](Image&, Transform&) { InputSource::PointerMove({60, 60}); }, "Button",
     {"down", "drag", "drag", "up", "click"}},
    {"MovedAway", [](Image& b, Transform&) { b.rectTransform()->SetAnchoredPosition({200, 200}); }, "Back",
     {"down", "up"}},
    {"MovedAwayAndBack",
     [](Image& b, Transform&) {
       b.rectTransform()->SetAnchoredPosition({200, 200});
       UiTest::Frame();
       b.rectTransform()->SetAnchoredPosition({0, 0});
     },
     "Button", {"down", "up", "click"}},
    {"GraphicDisabled", [](Image& b, Transform&) { b.SetEnabled(false); }, "Back", {"down", "up"}},
    {"Covered", [](Image&, Transform& canvas) { UiTest::MakeImage("Cover", canvas, {0, 0}, {400, 400}); }, "Cover",
     {"down", "up"}},
    {"RaisedAboveACover",
     [](Image& b, Transform& canvas) {
       UiTest::MakeImage("Cover", canvas, {0, 0}, {400, 400});
       UiTest::Frame();
       b.transform().SetSiblingIndex(canvas.childCount() - 1);
     },
     "Button", {"down", "up", "click"}},
};

INSTANTIATE_TEST_SUITE_P(Holds, HeldPointerTest, ::testing::ValuesIn(kHolds),
                         [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rj::test
