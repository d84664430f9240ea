// The ad-consent controller on the consent screen: personalised-ads changes and
// the app's pause state reach the mediation SDK while it is alive, and only
// one controller is ever live.

#include <gtest/gtest.h>

#include "analytics/consent_fixture.h"
#include "platform/sdk/local_ad_mediation.h"

namespace {

using consent_testing::ConsentTest;

class GDPRControllerTest : public ConsentTest {
 public:
  void SetUp() override {
    ConsentTest::SetUp();
    rj::SetAdMediation(nullptr);
    mediation = rj::LocalAdMediation::Installed();
    ASSERT_NE(mediation, nullptr);
  }

  int ConsentCalls() const { return mediation->journal().CountCalls("SetConsent"); }

  rj::LocalAdMediation* mediation = nullptr;
};

TEST_F(GDPRControllerTest, SavedPersonalisedAdsChoiceReachesTheMediationSdkAtOnce) {
  OpenConsentScreen();
  ASSERT_NE(GDPRController::Instance(), nullptr);
  mediation->journal().Clear();

  Click("Canvas/SafeArea/FirstWindow/Settings");
  Flip(*adsSwitch);
  EXPECT_EQ(ConsentCalls(), 0) << "the switch only edits";
  Click("Canvas/SafeArea/ThirdWindow/Save");
  EXPECT_EQ(ConsentCalls(), 1);
  EXPECT_EQ(mediation->consent(), false);

  // Saving the same choice again is no change.
  Click("Canvas/SafeArea/FirstWindow/Settings");
  Click("Canvas/SafeArea/ThirdWindow/Save");
  EXPECT_EQ(ConsentCalls(), 1);

  // Once the controller is gone, changes go nowhere.
  rj::Destroy(GDPRController::Instance()->gameObject());
  Frames(1);
  ASSERT_EQ(GDPRController::Instance(), nullptr);
  settings->SetPersonalizedAds(true);
  EXPECT_EQ(ConsentCalls(), 1);
}

TEST_F(GDPRControllerTest, ALaterControllerRemovesItself) {
  OpenConsentScreen();
  GDPRController* first = GDPRController::Instance();
  ASSERT_NE(first, nullptr);
  rj::GameObject& duplicate = rj::GameObject::Create("AnotherController");
  duplicate.AddComponent<GDPRController>();
  const rj::Handle<rj::GameObject> duplicateHandle = duplicate.handle();
  Frames(1);
  EXPECT_FALSE(duplicateHandle);
  EXPECT_EQ(GDPRController::Instance(), first);

  mediation->journal().Clear();
  settings->SetPersonalizedAds(false);
  EXPECT_EQ(ConsentCalls(), 1) << "only the live controller forwards";
}

TEST_F(GDPRControllerTest, PauseStateReachesTheMediationSdk) {
  OpenConsentScreen();
  mediation->journal().Clear();
  rj::Application::SetPaused(true);
  Frames(1);
  EXPECT_TRUE(mediation->paused());
  rj::Application::SetPaused(false);
  Frames(1);
  EXPECT_FALSE(mediation->paused());
  EXPECT_EQ(mediation->journal().CountCalls("OnApplicationPause"), 2);
}

}  // namespace
