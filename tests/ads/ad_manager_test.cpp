// The ad controller against the local mediation stand-in: rewarded videos and
// their answers, availability events, the banner routine, duplicates and the
// debug buttons.

#include <gtest/gtest.h>

#include <vector>

#include "ads/test_ad_buttons.h"
#include "ads_fixture.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"

namespace adstest {
namespace {

class AdManagerTest : public AdsTest {
 protected:
  /// The run-wide pieces as a launch sets them up: store, pacing, consent
  /// start-up, controller. Rewarded videos are available after about 2.2 s.
  void StartUp() {
    MakeSettingsSave();
    MakePacing();
    StartSdks();
    controller = &MakeAdManager();
  }
  /// A listener that appends its answers to `answers`.
  AdManager::RewardedListener Into(std::vector<bool>& answers) {
    return [&answers](bool rewarded) { answers.push_back(rewarded); };
  }
  void UseSettings(void (*change)(rj::AdMediationSettings&)) {
    rj::AdMediationSettings s = FastAds();
    change(s);
    ads->SetSettings(s);
  }

  AdManager* controller = nullptr;
};

TEST_F(AdManagerTest, RewardedVideoEarnsTheRewardAndTheNextOneLoads) {
  StartUp();
  std::vector<bool> availability;
  controller->onRewardedStateChanged.Subscribe([&](bool v) { availability.push_back(v); });
  Run(3.5);
  ASSERT_TRUE(controller->RewardedAvailable());

  std::vector<bool> answers;
  AdManager::ShowRewarded(Into(answers));
  EXPECT_FALSE(controller->RewardedAvailable());
  EXPECT_EQ(ads->journal().CountCalls("ShowRewardedVideo"), 1);
  Run(5.0);
  EXPECT_TRUE(answers.empty()) << "answered before the video ended";
  Run(2.0);
  EXPECT_EQ(answers, std::vector<bool>{true});
  Run(4.0);
  EXPECT_TRUE(controller->RewardedAvailable());
  EXPECT_EQ(availability, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdManagerTest, AShowFailureAnswersFalse) {
  StartUp();
  Run(3.5);
  UseSettings([](rj::AdMediationSettings& s) { s.showFailureRate = 1.0; });
  std::vector<bool> answers;
  AdManager::ShowRewarded(Into(answers));
  Run(0.5);
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AdManagerTest, ASkippedVideoIsAnsweredFalseOnlyByTheNextRequest) {
  StartUp();
  Run(3.5);
  UseSettings([](rj::AdMediationSettings& s) { s.rewardRate = 0.0; });
  std::vector<bool> first, second;
  AdManager::ShowRewarded(Into(first));
  Run(5.0);  // skipped after 2 s, closed without a reward
  ASSERT_EQ(ads->journal().CountEvents("RewardedVideoAdClosed"), 1);
  EXPECT_TRUE(first.empty());
  AdManager::ShowRewarded(Into(second));
  EXPECT_EQ(first, std::vector<bool>{false});
}

TEST_F(AdManagerTest, TwoRequestsInFlightCloseTheFirstAndGiveTheSecondTheSdksAnswer) {
  StartUp();
  Run(3.5);
  std::vector<bool> first, second;
  AdManager::ShowRewarded(Into(first));
  AdManager::ShowRewarded(Into(second));
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_TRUE(second.empty());
  // The second request found no video available, so only one was shown.
  EXPECT_EQ(ads->journal().CountCalls("ShowRewardedVideo"), 1);
  Run(7.0);
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(first.size(), 1u);
}

TEST_F(AdManagerTest, WithoutAControllerTheAnswerIsFalseAtOnce) {
  std::vector<bool> answers;
  AdManager::ShowRewarded(Into(answers));
  EXPECT_EQ(answers, std::vector<bool>{false});
  AdManager::ShowRewarded(nullptr);  // no listener, nothing to answer
}

TEST_F(AdManagerTest, ADestroyedControllerNoLongerAnswers) {
  StartUp();
  Run(3.5);
  std::vector<bool> answers;
  AdManager::ShowRewarded(Into(answers));
  rj::DestroyImmediate(controller->gameObject());
  Run(8.0);  // the SDK still rewards the video
  EXPECT_EQ(ads->journal().CountEvents("RewardedVideoAdRewarded"), 1);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(AdManager::Instance(), nullptr);
}

TEST_F(AdManagerTest, ASecondControllerRemovesItselfBeforeInitialising) {
  StartUp();
  rj::LogCapture log;
  AdManager& second = MakeAdManager();
  EXPECT_EQ(AdManager::Instance(), controller);
  Frames(1);
  EXPECT_EQ(log.Count("[AdManager] Init"), 0);
  EXPECT_EQ(AdManager::Instance(), controller);
  (void)second;
}

TEST_F(AdManagerTest, SettersRaiseEventsOnlyOnChange) {
  MakeSettingsSave();
  controller = &MakeAdManager();
  std::vector<bool> interstitial, rewarded;
  controller->onIntertitialStateChanged.Subscribe([&](bool v) { interstitial.push_back(v); });
  controller->onRewardedStateChanged.Subscribe([&](bool v) { rewarded.push_back(v); });
  controller->SetRewardedAvailable(false);
  controller->SetInterstitialAvailable(false);
  controller->SetRewardedAvailable(true);
  controller->SetRewardedAvailable(true);
  controller->SetInterstitialAvailable(true);
  EXPECT_EQ(rewarded, std::vector<bool>{true});
  EXPECT_EQ(interstitial, std::vector<bool>{true});
}

TEST_F(AdManagerTest, BannerLoadsAtTheBottomOncePacingExistsThenShowsTenSecondsLater) {
  MakeSettingsSave();
  controller = &MakeAdManager();
  // No pacing component yet: the routine checks every 2.1 s.
  Run(3.0);
  MakePacing();
  StartSdks();
  // Next check at 4.2 s, then 1.4 s more: the load comes at about 5.6 s.
  Run(2.5);
  EXPECT_EQ(ads->journal().CountCalls("LoadBanner"), 0);
  Run(0.3);
  ASSERT_EQ(ads->journal().CountCalls("LoadBanner"), 1);
  EXPECT_EQ(ads->journal().Last("LoadBanner")->Text("position"), "BOTTOM");
  Run(9.5);
  EXPECT_EQ(ads->journal().CountCalls("DisplayBanner"), 0);
  Run(0.6);
  EXPECT_EQ(ads->journal().CountCalls("DisplayBanner"), 1);
  EXPECT_TRUE(ads->Banner().visible);
  Run(30.0);
  EXPECT_EQ(ads->journal().CountCalls("LoadBanner"), 1);
}

TEST_F(AdManagerTest, InterstitialTestButtonFollowsAvailabilityAndClicksUseThePacingRule) {
  StartUp();
  rj::GameObject& object = rj::GameObject::Create("TestInterstitial");
  rj::Button& button = object.AddComponent<rj::Button>();
  object.AddComponent<TestInterstitial>();
  EXPECT_FALSE(button.interactable());
  Run(1.5);
  ASSERT_TRUE(controller->InterstitialAvailable());
  EXPECT_TRUE(button.interactable());
  // No rounds played: the rule refuses, nothing is shown.
  button.Press();
  EXPECT_EQ(ads->journal().CountCalls("ShowInterstitial"), 0);
  EXPECT_TRUE(button.interactable());
}

TEST_F(AdManagerTest, RewardedTestButtonAsksForAVideoWithoutAListener) {
  StartUp();
  rj::GameObject& object = rj::GameObject::Create("TestRV");
  rj::Button& button = object.AddComponent<rj::Button>();
  object.AddComponent<TestRV>();
  EXPECT_FALSE(button.interactable());
  Run(3.5);
  ASSERT_TRUE(button.interactable());
  button.Press();
  EXPECT_EQ(ads->journal().CountCalls("ShowRewardedVideo"), 1);
  EXPECT_FALSE(button.interactable());
  Run(10.0);  // rewarded with nobody waiting, then the next video loads
  EXPECT_TRUE(button.interactable());
}

}  // namespace
}  // namespace adstest
