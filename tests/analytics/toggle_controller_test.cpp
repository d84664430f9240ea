// The sliding switches: the frame-by-frame animation (progress moved twice a
// frame, colour one step behind the handle, flip once past 1), where the
// handle comes to rest, and what a finished switch edits.

#include <gtest/gtest.h>

#include <string>

#include "analytics/consent_fixture.h"
#include "platform/math/mathf.h"

namespace {

using consent_testing::ConsentTest;

void ExpectColor(rj::Color actual, rj::Color expected) {
  EXPECT_FLOAT_EQ(actual.r, expected.r);
  EXPECT_FLOAT_EQ(actual.g, expected.g);
  EXPECT_FLOAT_EQ(actual.b, expected.b);
  EXPECT_FLOAT_EQ(actual.a, expected.a);
}

rj::Rect CanvasRect(rj::GameObject& go) { return go.GetComponent<rj::RectTransform>()->GetCanvasRect(); }

TEST_F(ConsentTest, ConsentSwitchAnimatesFrameByFrameAndComesToRest) {
  OpenConsentScreen();
  ToggleController& s = *consentSwitch;
  rj::Image& background = *s.toggleBgImage;
  rj::RectTransform& handle = *s.handleTransform;
  rj::Button& play = ButtonAt("Canvas/SafeArea/FirstWindow/Play");
  rj::Image& playImage = *play.GetComponent<rj::Image>();
  ASSERT_FALSE(s.isOn);
  EXPECT_FLOAT_EQ(handle.anchoredPosition().x, s.offPosX);
  ExpectColor(background.color(), s.offColorBg);

  // Steps of 1/8 (exact in binary): the progress is 2/8 more after each frame.
  s.speed = 1.0f;
  s.Switching();
  Frames(1, 0.125);
  EXPECT_TRUE(s.switching);
  EXPECT_FLOAT_EQ(s.t, 0.25f);
  ExpectColor(background.color(), rj::Color::Lerp(s.offColorBg, s.onColorBg, 0.125f));
  EXPECT_FLOAT_EQ(handle.anchoredPosition().x, rj::Mathf::Lerp(s.offPosX, s.onPosX, 0.25f));
  // Moving towards on enables Play at once, in the colour being moved to.
  EXPECT_TRUE(play.interactable());
  ExpectColor(playImage.color(), s.onColorBg);

  // At exactly 1 the handle has arrived but the switch has not flipped yet.
  Frames(3, 0.125);
  EXPECT_TRUE(s.switching);
  EXPECT_FALSE(s.isOn);
  EXPECT_FLOAT_EQ(handle.anchoredPosition().x, s.onPosX);
  ExpectColor(background.color(), rj::Color::Lerp(s.offColorBg, s.onColorBg, 0.875f));

  Frames(1, 0.125);
  EXPECT_FALSE(s.switching);
  EXPECT_TRUE(s.isOn);
  EXPECT_EQ(s.t, 0.0f);
  EXPECT_TRUE(data->consentOn);
  ExpectColor(background.color(), s.onColorBg);
  EXPECT_FLOAT_EQ(handle.anchoredPosition().x, s.onPosX);
  // At rest the handle sits inside the switch, handleOffset from its right edge.
  const rj::Rect area = CanvasRect(s.gameObject());
  const rj::Rect knob = CanvasRect(handle.gameObject());
  EXPECT_NEAR(area.x + area.width - (knob.x + knob.width), s.handleOffset, 1e-3f);
  EXPECT_NEAR(knob.center().y, area.center().y, 1e-3f);

  // Frames without a tap change nothing.
  Frames(3, 0.125);
  EXPECT_TRUE(s.isOn);
  EXPECT_FLOAT_EQ(handle.anchoredPosition().x, s.onPosX);

  // Back towards off: Play is disabled on the first frame of the way.
  s.Switching();
  Frames(1, 0.125);
  EXPECT_FALSE(play.interactable());
  ExpectColor(playImage.color(), s.offColorBg);
}

TEST_F(ConsentTest, PersonalisedAdsSwitchEditsTheChoiceAndCaptionInRealTime) {
  OpenConsentScreen();
  Click("Canvas/SafeArea/FirstWindow/Settings");
  Frames(1);
  rj::Text& caption = *Find("Canvas/SafeArea/ThirdWindow/PersonalisedAdsCaption")->GetComponent<rj::Text>();
  ASSERT_TRUE(adsSwitch->isOn);
  EXPECT_EQ(caption.text(), ToggleControllerPersonalisedAds::kCaptionOn);

  // A frozen game (time scale 0) does not stop the switches.
  rj::Time::SetTimeScale(0.0f);
  Flip(*adsSwitch);
  EXPECT_FALSE(adsSwitch->isOn);
  EXPECT_FALSE(data->personalisedAds);
  EXPECT_EQ(caption.text(), ToggleControllerPersonalisedAds::kCaptionOff);
  EXPECT_EQ(ToggleControllerPersonalisedAds::t, 0.0f);

  Flip(*analyticsSwitch);
  EXPECT_FALSE(data->analyticsOn);
  EXPECT_TRUE(data->personalisedAds == adsSwitch->isOn);

  Flip(*adsSwitch);
  EXPECT_TRUE(data->personalisedAds);
  EXPECT_EQ(caption.text(), ToggleControllerPersonalisedAds::kCaptionOn);
  // Nothing of this was stored.
  EXPECT_EQ(ReadStored(), (consent_testing::Stored{0, 1, 1, 0}));
}

}  // namespace
