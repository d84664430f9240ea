// The mediation facade and its event logger against the local stand-ins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/vantry_events.h"
#include "ads/vantry_game_events.h"
#include "ads/vantry_test_ads_manager.h"
#include "ads_fixture.h"
#include "analytics/gdpr_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/sdk/game_analytics.h"
#include "platform/ui/text.h"

namespace adstest {
namespace {

class VantryTest : public AdsTest {};

// The two answers differ, so a mix-up shows: personalisedAds=false must reach the ads SDK as its
// consent, while agreed=true must reach attribution as the opt-in. The pacing component's own
// consent is expected to be true here, although personalised ads were refused.
TEST_F(VantryTest, ConsentStartUpInitialisesMediationAndConnectsAttribution) {
  AdsFrequencyManager& pacing = MakePacing();
  StartSdks(/*personalisedAds=*/false, /*agreed=*/true);
  EXPECT_TRUE(pacing.adsManagerInitialised);
  EXPECT_TRUE(pacing.levelBased);
  EXPECT_EQ(pacing.firstAdLevel, 4);
  EXPECT_EQ(pacing.adFreqLevel, 3);
  EXPECT_EQ(pacing.firstAdSec, 40.0f);
  EXPECT_EQ(pacing.adFreqSec, 30.0f);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_EQ(ads->appKey(), kMediationKey);
  EXPECT_EQ(ads->consent(), false);
  rj::LocalAttribution::Instance* instance = attribution->Find(kAttributionKey);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->optedIn(), true);
  EXPECT_TRUE(instance->connected());
  EXPECT_TRUE(pacing.consent);
}

TEST_F(VantryTest, AnEmptyAndroidKeyLeavesTheSdkUninitialisedWithALogLine) {
  rj::GameObject& object = rj::GameObject::Create("AdsFrequencyManager");
  // The object stays inactive until both components are added and the iOS key is set, so they wake
  // up with the Android key still unset.
  object.SetActive(false);
  object.AddComponent<KeySettings>().iOSAppID = "ios-only";
  object.AddComponent<AdsFrequencyManager>();
  object.SetActive(true);
  rj::LogCapture log;
  Vantry::Instance().InitialiseMediationSDK(true);
  Vantry::Instance().InitialiseMediationSDK(true, {"INTERSTITIAL"});
  // Both forms of the call, without and with a list of ad units, ran under this capture, yet one
  // line is expected in total.
  EXPECT_EQ(log.Count("VantryLog: You haven't added your Mediation Android app id"), 1);
  EXPECT_FALSE(ads->IsInitialized());
  // Consent is handed to the SDK even though the missing key stops initialisation.
  EXPECT_EQ(ads->consent(), true);
}

TEST_F(VantryTest, OnlyTheExactTextTopPlacesTheBannerAtTheTop) {
  Vantry& facade = Vantry::Instance();
  facade.LoadBanner("top");
  EXPECT_EQ(ads->journal().CountCalls("LoadBanner"), 0) << "no pacing component yet";
  MakePacing();
  struct Case {
    const char* position;
    const char* loaded;
  };
  // The comparison is case-sensitive: "Top" lands at the bottom just like "bottom" does.
  for (const Case& c : {Case{"top", "TOP"}, Case{"Top", "BOTTOM"}, Case{"bottom", "BOTTOM"}, Case{"", "BOTTOM"}}) {
    facade.LoadBanner(c.position);
    EXPECT_EQ(ads->journal().Last("LoadBanner")->Text("position"), c.loaded) << c.position;
  }
}

TEST_F(VantryTest, PlayedLevelRaisesThePacingCounter) {
  Vantry::Instance().PlayedLevel();  // without pacing: nothing to count, no crash
  AdsFrequencyManager& pacing = MakePacing();
  Vantry::Instance().PlayedLevel();
  Vantry::Instance().PlayedLevel();
  EXPECT_EQ(pacing.playedLevels, 2);
}

TEST_F(VantryTest, PauseAndResumeAreLoggedAndResumeReconnectsWithTheLastConsent) {
  rj::GameObject& object = rj::GameObject::Create("AdsFrequencyManager");
  object.AddComponent<KeySettings>();
  object.AddComponent<AdsFrequencyManager>();
  object.AddComponent<VantryEvents>();
  // With agreed=false, a resume that fell back to opting in would show up in the optedIn() check
  // below.
  StartSdks(true, /*agreed=*/false);
  Frames(2);
  rj::LocalAttribution::Instance* instance = attribution->Find(kAttributionKey);
  ASSERT_NE(instance, nullptr);
  // Start-up may already have connected, so the checks compare with this baseline instead of a
  // fixed number.
  const int connects = instance->connectCount();

  rj::LogCapture log;
  rj::Application::SetPaused(true);
  Frames(1);
  EXPECT_EQ(instance->connectCount(), connects);
  rj::Application::SetPaused(false);
  Frames(1);
  EXPECT_EQ(log.Count("engine-script: OnApplicationPause = True"), 1);
  EXPECT_EQ(log.Count("engine-script: OnApplicationPause = False"), 1);
  EXPECT_EQ(instance->connectCount(), connects + 1);
  EXPECT_EQ(instance->optedIn(), false);
  EXPECT_TRUE(ads->paused() == false);
  EXPECT_EQ(ads->journal().CountCalls("OnApplicationPause"), 2);
}

TEST_F(VantryTest, EventLoggerWritesOneLinePerSdkEventOfAShow) {
  rj::GameObject& object = rj::GameObject::Create("AdsFrequencyManager");
  object.AddComponent<KeySettings>();
  object.AddComponent<AdsFrequencyManager>();
  object.AddComponent<VantryEvents>();
  StartSdks();
  Frames(1);  // the logger subscribes before its first frame
  rj::LogCapture log;
  ads->LoadInterstitial();
  Run(1.5);
  ads->ShowInterstitial();
  Run(4.0);
  std::vector<std::string> lines;
  // Other components may log to the same capture, so only the interstitial lines are kept; the
  // comparison then fixes their order as well as their number.
  for (const rj::LogLine& line : log.lines())
    if (line.text.rfind("engine-script: I got Interstitial", 0) == 0) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "engine-script: I got InterstitialAdReadyEvent",
                       "engine-script: I got InterstitialAdOpenedEvent",
                       "engine-script: I got InterstitialAdShowSucceededEvent",
                       "engine-script: I got InterstitialAdClosedEvent",
                   }));
  // A show with nothing ready fails with the SDK's code; note the two spaces after "code :".
  log.Clear();
  // The show above used up the loaded ad and nothing loaded another, so this one finds none ready.
  ads->ShowInterstitial();
  Frames(2);
  EXPECT_EQ(log.CountContaining("engine-script: I got InterstitialAdShowFailedEvent, code :  520, description : "), 1);
  // Once destroyed it writes nothing.
  rj::DestroyImmediate(object);
  log.Clear();
  ads->LoadInterstitial();
  Run(1.5);
  EXPECT_EQ(log.CountContaining("engine-script: I got"), 0);
}

TEST_F(VantryTest, RewardedDetailsAreLoggedOnlyForKnownPlacements) {
  rj::LogCapture log;
  Vantry::Instance().GetRewardedVideoDetails("DefaultRewardedVideo");
  Vantry::Instance().GetRewardedVideoDetails("Nowhere");
  EXPECT_EQ(log.Count("reward name Virtual Item, reward amaount 1"), 1);
  // The count covers both calls, so the unknown placement added no reward line.
  EXPECT_EQ(log.CountContaining("reward name"), 1);
}

TEST_F(VantryTest, TestPanelShowsTheKeyAndTheLogWhileOpen) {
  AdsFrequencyManager& pacing = MakePacing();
  rj::GameObject& content = rj::GameObject::Create("Content");
  content.AddComponent<rj::Text>();
  rj::GameObject& panel = rj::GameObject::Create("Panel");
  rj::GameObject& open = rj::GameObject::Create("Open");
  rj::GameObject& close = rj::GameObject::Create("Close");
  panel.SetActive(false);
  close.SetActive(false);
  VantryTestAdsManager& tester = rj::GameObject::Create("VantryTestAdsManager").AddComponent<VantryTestAdsManager>();
  tester.adsTestingPanel = panel.handle();
  tester.scrollViewContent = content.handle();
  tester.keySettings = pacing.gameObject().handle();
  tester.showTestAdsPanelButton = open.handle();
  tester.closeTestAdsPanelButton = close.handle();

  tester.ShowTestAdsPanel();
  EXPECT_TRUE(tester.testingPanelEnabled);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(close.activeSelf());
  EXPECT_FALSE(open.activeSelf());
  EXPECT_EQ(tester.PanelText(), std::string("Mediation Android app id: ") + kMediationKey);
  rj::Log::Info("hello");
  tester.ShowInterstitial();  // nothing loaded
  // Text is appended below the key line, and the exact line breaks count: one before "hello", two
  // before the event line. The failed show appears because the panel copies log output while open.
  EXPECT_EQ(tester.PanelText(), std::string("Mediation Android app id: ") + kMediationKey +
                                    "\nhello\n\nengine-script: I got InterstitialAdLoadFailedEvent");

  tester.CloseTestAdsPanel();
  rj::Log::Info("after closing");
  // Closing clears the text and stops the copying; if either failed, the old lines or "after
  // closing" would still be here.
  EXPECT_EQ(tester.PanelText(), "");
  EXPECT_FALSE(tester.testingPanelEnabled);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(open.activeSelf());
}

TEST_F(VantryTest, GameEventsJoinTheirPartsAndInitialiseOnlyWithAnalyticsOn) {
  rj::SetGameAnalytics(nullptr);
  rj::LocalGameAnalytics* analytics = rj::LocalGameAnalytics::Installed();
  // The false call has to come first: once the true call has initialised the SDK, this check could
  // no longer tell the cases apart.
  VantryGameEvents::InitialiseAnalytics(false);
  EXPECT_FALSE(analytics->IsInitialized());
  VantryGameEvents::InitialiseAnalytics(true);
  EXPECT_TRUE(analytics->IsInitialized());
  VantryGameEvents::CustomEvents("a", "b", "c", 2.5f);
  const rj::SdkRecord* last = analytics->journal().Last("AddDesignEvent");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Text("eventId"), "a:b:c");
  EXPECT_EQ(last->Text("value"), "2.5");
  VantryGameEvents::CompleteEvent("Level1", 7);
  EXPECT_EQ(analytics->journal().Last("AddProgressionEvent")->Text("score"), "7");
}

TEST_F(VantryTest, ConsentControllerStartsTheSdksWithTheStoredChoicesOnlyWhenPacingExists) {
  SettingsSave& settings = MakeSettingsSave();
  settings.SetPersonalizedAds(false);
  rj::GameObject& early = rj::GameObject::Create("GDPRController");
  early.AddComponent<GDPRController>();
  EXPECT_FALSE(ads->IsInitialized());
  const rj::LocalAttribution::Instance* before = attribution->Find(kAttributionKey);
  EXPECT_TRUE(before == nullptr || !before->connected());
  // The first controller is removed so that the start-up checked below can only come from the
  // second one, created after pacing.
  rj::DestroyImmediate(early);

  AdsFrequencyManager& pacing = MakePacing();
  rj::GameObject::Create("GDPRController").AddComponent<GDPRController>();
  // No frame is run in between, so the start-up has to happen while the controller is being added.
  EXPECT_TRUE(pacing.adsManagerInitialised);
  EXPECT_EQ(pacing.firstAdLevel, 4);
  EXPECT_EQ(pacing.adFreqSec, 30.0f);
  EXPECT_TRUE(ads->IsInitialized());
  // This is the refusal stored at the top. The opt-in further down is also false, but for another
  // reason: nothing in this test accepted the terms.
  EXPECT_EQ(ads->consent(), false);
  ASSERT_NE(attribution->Find(kAttributionKey), nullptr);
  EXPECT_EQ(attribution->Find(kAttributionKey)->optedIn(), false) << "terms not accepted yet";
  EXPECT_TRUE(attribution->Find(kAttributionKey)->connected());
}

}  // namespace
}  // namespace adstest
