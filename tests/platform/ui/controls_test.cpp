/*
 * Checks the state and change events of toggles, toggle groups and sliders, and the clamping of an
 * image's fill amount. Most tests call setters directly and compare the values a subscriber
 * recorded, so a missing, extra or misordered event fails as surely as a wrong state. The slider
 * press test instead queues pointer input and runs frames, since the event system must deliver it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace rj::test {
namespace {

class ControlsTest : public UiTest {
 protected:
  // The subscription keeps a reference to the caller's vector, so the vector has to outlive any
  // change of the toggle.
  Toggle& MakeToggle(const char* name, std::vector<bool>& events) {
    Toggle& t = GameObject::Create(name).AddComponent<Toggle>();
    t.onValueChanged.Subscribe([&events](bool on) { events.push_back(on); });
    return t;
  }
};

TEST_F(ControlsTest, ToggleRaisesOnlyOnRealChanges) {
  std::vector<bool> events;
  Toggle& t = MakeToggle("T", events);
  t.SetIsOn(true);
  t.SetIsOn(true);
  EXPECT_EQ(events, (std::vector<bool>{true}));
  // The state changes but nothing is recorded. That makes the next SetIsOn(true) a real change
  // again, hence the second true.
  t.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(events.size(), 1u);
  t.SetIsOn(true);
  EXPECT_EQ(events, (std::vector<bool>{true, true}));
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
  ToggleGroup& group = GameObject::Create("Group").AddComponent<ToggleGroup>();
  std::vector<bool> a, b;
  Toggle& ta = MakeToggle("A", a);
  Toggle& tb = MakeToggle("B", b);
  ta.SetGroup(&group);
  tb.SetGroup(&group);
  ta.SetIsOn(true);
  // Turning B on makes the group switch A off, and A reports that through its own event.
  tb.SetIsOn(true);
  EXPECT_FALSE(ta.isOn());
  EXPECT_TRUE(tb.isOn());
  EXPECT_EQ(a, (std::vector<bool>{true, false}));
  EXPECT_EQ(b, (std::vector<bool>{true}));

  // The last toggle on cannot be switched off, and says nothing when it refuses.
  tb.SetIsOn(false);
  EXPECT_TRUE(tb.isOn());
  EXPECT_EQ(b.size(), 1u);

  group.SetAllowSwitchOff(true);
  tb.SetIsOn(false);
  EXPECT_FALSE(tb.isOn());
  EXPECT_EQ(b, (std::vector<bool>{true, false}));
}

// Neither toggle is set by hand: with both off when Start runs, the group picks A, the first one
// added.
TEST_F(ControlsTest, ToggleGroupStartTurnsTheFirstOn) {
  ToggleGroup& group = GameObject::Create("Group").AddComponent<ToggleGroup>();
  std::vector<bool> a, b;
  Toggle& ta = MakeToggle("A", a);
  Toggle& tb = MakeToggle("B", b);
  ta.SetGroup(&group);
  tb.SetGroup(&group);
  Frame();  // Start
  EXPECT_TRUE(ta.isOn());
  EXPECT_FALSE(tb.isOn());
}

TEST_F(ControlsTest, SliderClampsRoundsAndReportsChanges) {
  Slider& s = GameObject::Create("S").AddComponent<Slider>();
  std::vector<float> events;
  s.onValueChanged.Subscribe([&events](float v) { events.push_back(v); });
  s.SetMinValue(0);
  s.SetMaxValue(10);
  struct Case {
    bool whole;
    float set;
    float expected;
    const char* why;
  };
  const Case cases[] = {
      {false, 12.0f, 10.0f, "clamped to max"},
      {false, -3.0f, 0.0f, "clamped to min"},
      {false, 2.5f, 2.5f, "inside the range: kept"},
      {true, 3.5f, 4.0f, "whole numbers: half to even (up)"},
      {true, 2.5f, 2.0f, "whole numbers: half to even (down)"},
      {true, 7.4f, 7.0f, "whole numbers: nearest"},
  };
  // All rows share one slider, so order matters: the last row leaves it at 7 with whole numbers
  // on, which the steps below rely on.
  for (const Case& c : cases) {
    s.SetWholeNumbers(c.whole);
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expected) << c.why;
  }
  events.clear();
  s.SetValue(7.2f);  // rounds to the value it already has
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.7f);
  s.SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s.value(), 2.0f);  // 2.5 rounds to even
  s.SetMaxValue(1.0f);               // shrinking the range re-clamps, with the event
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  // The list was cleared at 7, so it holds just the normalized set (0.25 of 0..10, rounded to 2)
  // and the clamp to the new maximum.
  EXPECT_EQ(events, (std::vector<float>{2.0f, 1.0f}));
  // Minimum and maximum are now both 1, so the plain formula would divide zero by zero.
  s.SetMinValue(1.0f);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.0f) << "an empty range reads as 0, not NaN";
}

TEST_F(ControlsTest, SliderFollowsAPressAlongItsTrack) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  Image& track = MakeImage("Slider", canvas.transform(), {100, 100}, {400, 40});
  Slider& s = track.gameObject().AddComponent<Slider>();
  InputSource::PointerMove({400, 120});
  InputSource::PointerDown(0, {400, 120});
  Frame();
  // The track spans x 100 to 500, so a press at 400 gives (400 - 100) / 400 = 0.75.
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  InputSource::PointerMove({200, 500});  // dragging off the track still moves the value
  Frame();
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  InputSource::PointerUp(0, {200, 500});
  Frame();
  // Were the drag still active, x = 450 would give 0.875.
  InputSource::PointerMove({450, 120});
  Frame();
  EXPECT_FLOAT_EQ(s.value(), 0.25f) << "no drag once released";
}

using ImageFill = UiTest;

TEST_F(ImageFill, FillAmountIsClamped) {
  Image& img = GameObject::Create("Bar").AddComponent<Image>();
  // NaN needs its own row because it fails every ordered comparison, so a plain min/max clamp can
  // let it through.
  const float cases[][2] = {{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.5f, 1.0f}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    img.SetFillAmount(c[0]);
    EXPECT_FLOAT_EQ(img.fillAmount(), c[1]) << c[0];
  }
}

}  // namespace
}  // namespace rj::test
