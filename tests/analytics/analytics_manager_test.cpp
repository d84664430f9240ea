// AnalyticsManager: the gate, the consent report, the distance grains, the
// upgrade counts, the once-only reports and the dropping of app-event failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_fixture.h"
#include "persistence/time_measuring_script.h"
#include "platform/engine/log.h"

namespace analytics_testing {
namespace {

using Lines = std::vector<std::string>;

// Shows two kinds of handling while the gate is closed: reports made by a direct call are lost,
// but the consent report waits as a flag in the settings. The settings are stored before the
// manager is created, so its start-up already sees the closed gate.
TEST_F(AnalyticsTest, AnalyticsOffAtStartSendsNothingUntilTurnedOnThenReportsTheWaitingChoicesOnce) {
  SettingsSave& settings = MakeSettingsSave();
  settings.SetAnalyticsOn(false);
  settings.SetGDPRAgreed(true);
  settings.SetLogGDPR(true);
  AnalyticsManager& manager = MakeManager();
  EXPECT_FALSE(manager.isInitialized);
  EXPECT_FALSE(gameAnalytics->IsInitialized());

  rj::LogCapture log;
  manager.LogFirstJump();
  manager.LogInterstitialShowed();
  manager.LogRampUpgradeEvent(2);
  EXPECT_EQ(log.CountContaining("[QXData]"), 0);
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_TRUE(AppEventLines().empty());
  EXPECT_TRUE(settings.LogGDPR());
  // FirstRun turns true when the first jump is reported, so a jump made with analytics off doesn't
  // use up the once-only report. The upgrade count stays at 0 in the same way: upgrades made with
  // analytics off aren't counted.
  EXPECT_FALSE(settings.FirstRun());
  EXPECT_EQ(settings.TotalUpgradeCount(), 0);

  settings.SetAnalyticsOn(true);
  rj::Engine::Instance().RunFrames(1);
  EXPECT_TRUE(manager.isInitialized);
  EXPECT_EQ(gameAnalytics->journal().CountCalls("Initialize"), 1);
  // The full list is compared, which also proves that the jump, the interstitial and the upgrade
  // from the off period aren't sent late.
  EXPECT_EQ(DesignEvents(),
            (Lines{"Player:Chose:AnalyticsOn", "Player:AceeptedAllTerms", "Player:Chose:Personalised"}));
  // The personalised-ads report is the only app event; it is sent while the
  // logger is still starting, so the stand-in refuses it (and nothing breaks).
  EXPECT_EQ(AppEventLines(), (Lines{"PersonalizedAds state=True"}));
  EXPECT_FALSE(settings.LogGDPR());

  // Off and on again: no second initialisation, no second report.
  settings.SetAnalyticsOn(false);
  manager.LogInterstitialShowed();
  settings.SetAnalyticsOn(true);
  EXPECT_EQ(gameAnalytics->journal().CountCalls("Initialize"), 1);
  EXPECT_EQ(DesignEvents().size(), 3u);
}

// Two grains share one stored record, kept in tens of metres. From a record of 9, a distance of
// 150 gives 15 tens, a new precise step, and 1 hundred against 9 / 10 = 0, a new hundred. Then 140
// gives 14, below 15, and nothing is sent. Precise steps stop once the record has reached 200 m,
// so hundreds alone go on from there.
TEST_F(AnalyticsTest, DistanceIsReportedInTensUpTo200MetresAndInHundreds) {
  struct Round {
    int distance;
    Lines design;
    Lines app;
    int record;  // LastSubmittedDistance afterwards
  };
  struct Case {
    const char* name;
    int startRecord;
    std::vector<Round> rounds;
  };
  // In the second case 523 skips all lower steps. The design id of the precise event is capped at
  // 200m, while the app event carries the real tens, 52 * 10 = 520m. In the third, 2390 raises the
  // record from 234 to 239 but stays in hundred 23, so it sends nothing, and 2400 opens hundred
  // 24. The app event's fb_level is the number of the hundred.
  const std::vector<Case> cases = {
      {"fresh record",
       0,
       {{5, {}, {}, 0},
        {95, {"PrecisedDistanceReached:90m"}, {"PrecisedDistanceReached distance=90m"}, 9},
        {150,
         {"PrecisedDistanceReached:150m", "DistanceReached:100m"},
         {"PrecisedDistanceReached distance=150m", "fb_mobile_level_achieved fb_level=1"},
         15},
        {140, {}, {}, 15}}},
      {"one long first jump reports only the newest steps",
       0,
       {{523,
         {"PrecisedDistanceReached:200m", "DistanceReached:500m"},
         {"PrecisedDistanceReached distance=520m", "fb_mobile_level_achieved fb_level=5"},
         52}}},
      {"just below 200 m",
       19,
       {{2345,
         {"PrecisedDistanceReached:200m", "DistanceReached:2300m"},
         {"PrecisedDistanceReached distance=2340m", "fb_mobile_level_achieved fb_level=23"},
         234},
        {2390, {}, {}, 239},
        {2400, {"DistanceReached:2400m"}, {"fb_mobile_level_achieved fb_level=24"}, 240}}},
      {"precise step between 200 and 209 m",
       19,
       {{205,
         {"PrecisedDistanceReached:200m", "DistanceReached:200m"},
         {"PrecisedDistanceReached distance=200m", "fb_mobile_level_achieved fb_level=2"},
         20}}},
      {"negative distances", 0, {{-250, {}, {}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases must not see each other's state: the reset drops the old components, and a new store
    // drops the saved record. Both come before the settings object is created, so it starts on the
    // empty store.
    rj::Engine::Instance().Reset();
    rj::SetPrefs(std::make_unique<rj::MemoryPreferenceStore>());
    SettingsSave& settings = MakeSettingsSave();
    settings.SetLastSubmittedDistance(c.startRecord);
    AnalyticsManager& manager = MakeManager();
    for (const Round& round : c.rounds) {
      SCOPED_TRACE(round.distance);
      ClearJournals();
      manager.LogDistanceAchievedEvent(round.distance);
      EXPECT_EQ(DesignEvents(), round.design);
      EXPECT_EQ(AppEventLines(), round.app);
      EXPECT_EQ(settings.LastSubmittedDistance(), round.record);
    }
  }
}

TEST_F(AnalyticsTest, DistanceLogLinesAndPlayTimeValues) {
  MakeSettingsSave();
  rj::GameObject::Create("TimeMeasuringScript").AddComponent<TimeMeasuringScript>();
  AnalyticsManager& manager = MakeManager();
  rj::Engine::Instance().RunFor(2.0);
  rj::LogCapture log;
  manager.LogDistanceAchievedEvent(150);
  manager.LogInterstitialShowed();
  EXPECT_EQ(log.Count("[QXData2] New Precise Distance Log 150m"), 1);
  EXPECT_EQ(log.Count("[QXData2]     New Distance Log 100m"), 1);
  // Read after the reports with no frame run in between, so the clock can't have moved and the
  // exact float comparison below holds.
  const float playTime = TimeMeasuringScript::TotalTime();
  ASSERT_GT(playTime, 1.5f);
  int timed = 0;
  for (const rj::SdkRecord& r : gameAnalytics->journal().records()) {
    if (r.name != "AddDesignEvent") continue;
    const bool isDistance = r.Text("eventId") != "InterstitialShowed";
    const rj::SdkValue* value = r.Find("value");
    EXPECT_EQ(value != nullptr, isDistance) << r.line;
    if (value != nullptr) {
      EXPECT_EQ(std::get<float>(*value), playTime) << r.line;
      ++timed;
    }
  }
  // One precise step (150m) and one hundred (100m). Without this count the loop would also pass on
  // an empty journal.
  EXPECT_EQ(timed, 2);
}

TEST_F(AnalyticsTest, UpgradeCountsReportAtOneAndEveryFifthAndMarkEveryOneInTheRecording) {
  SettingsSave& settings = MakeSettingsSave();
  MakeRecorder("key", 10);
  AnalyticsManager& manager = MakeManager();
  ClearJournals();
  // Three kinds of upgrade feed one total, so the fifth call brings it to 5 although no single
  // kind goes past level 3.
  manager.LogRampUpgradeEvent(1);
  manager.LogBoostUpgradeEvent(1);
  manager.LogOfflineUpgradeEvent(1);
  manager.LogRampUpgradeEvent(2);
  manager.LogRampUpgradeEvent(3);
  EXPECT_EQ(settings.TotalUpgradeCount(), 5);
  EXPECT_EQ(DesignEvents(), (Lines{"UpgradesDone:1", "UpgradesDone:5"}));
  EXPECT_EQ(AppEventLines(), (Lines{"RampUpgrade level=1", "BoostUpgrade level=1", "OfflineUpgrade level=1",
                                    "RampUpgrade level=2", "RampUpgrade level=3"}));
  // The recording gets a marker for each purchase, not just for the totals that are reported, and
  // the first has its own text.
  EXPECT_EQ(RecordedEvents(), (Lines{"First Upgrade Purchase", "Upgrade Purchase", "Upgrade Purchase",
                                     "Upgrade Purchase", "Upgrade Purchase"}));
  // Five more calls take the total from 5 to 10. The levels 2 to 6 passed here play no part in the
  // UpgradesDone number.
  for (int i = 0; i < 5; ++i) manager.LogBoostUpgradeEvent(2 + i);
  EXPECT_EQ(DesignEvents().back(), "UpgradesDone:10");
  EXPECT_EQ(DesignEvents().size(), 3u);
}

TEST_F(AnalyticsTest, UpgradesWhileAnalyticsIsOffCountNothingAndRecordNothing) {
  SettingsSave& settings = MakeSettingsSave();
  MakeRecorder("key", 10);
  AnalyticsManager& manager = MakeManager();
  // Switched off after the manager has started, so the setting has to be checked at each call and
  // not only at start-up.
  settings.SetAnalyticsOn(false);
  ClearJournals();
  manager.LogRampUpgradeEvent(1);
  manager.NewUpgradeLog();
  EXPECT_EQ(settings.TotalUpgradeCount(), 0);
  EXPECT_TRUE(RecordedEvents().empty());
  EXPECT_TRUE(DesignEvents().empty());
}

TEST_F(AnalyticsTest, FirstJumpAndFirstButtonAreSentOncePerInstallation) {
  MakeSettingsSave();
  AnalyticsManager* manager = &MakeManager();
  ClearJournals();
  manager->LogFirstJump();
  manager->LogFirstJump();
  manager->LogFirstButtonClicked("Garage");
  manager->LogFirstButtonClicked("Settings");
  // The once-only rule covers buttons as a whole, not each name: after Garage, a click on Settings
  // is dropped.
  EXPECT_EQ(DesignEvents(), (Lines{"FirstRun", "FirstButtonClicked:Garage"}));
  EXPECT_EQ(AppEventLines(), (Lines{"FirstRun", "FirstButtonClicked name=Garage"}));
  // A restart: new components over the same store (the stand-ins start afresh).
  rj::Engine::Instance().Reset();
  // No new store is set here, unlike in the distance test, so the once-only flags saved before the
  // reset are read back.
  MakeSettingsSave();
  manager = &MakeManager();
  ClearJournals();
  manager->LogFirstJump();
  manager->LogFirstButtonClicked("Settings");
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_TRUE(AppEventLines().empty());
}

TEST_F(AnalyticsTest, CompositeReportsSendTheirPartsInOrder) {
  MakeSettingsSave();
  AnalyticsManager& manager = MakeManager();
  ClearJournals();
  rj::LogCapture log;
  // Each of these calls sends a general report first and a specific one second: a rewarded unlock
  // gives GarageUnlock:Watched and then the skin with its category and name.
  manager.LogRewardedUnlock("SOAPBOX", "Rocket");
  manager.LogRewardedUpgradeDisplayed("JetPack");
  manager.LogRewardedUpgrade("JetPack");
  EXPECT_EQ(DesignEvents(), (Lines{"Rewarded:Meta:GarageUnlock:Watched", "Rewarded:Skins:SOAPBOX:Rocket:Watched",
                                   "Rewarded:Meta:Upgrade:Displayed", "Rewarded:Upgrades:JetPack:Displayed",
                                   "Rewarded:Meta:Upgrade:Watched", "Rewarded:Upgrades:JetPack:Watched"}));
  EXPECT_EQ(AppEventLines(),
            (Lines{"RewardedVideoWatched reward=GarageUnlock", "RewardedItem category=SOAPBOX itemName=Rocket",
                   "RewardedVideoDisplayed reward=Upgrade", "RewardedUpgradeDisplayed upgradeName=JetPack",
                   "RewardedVideoWatched reward=Upgrade", "RewardedUpgrade upgradeName=JetPack"}));
  std::vector<std::string> lines;
  for (const rj::LogLine& l : log.lines())
    if (l.text.rfind("[QXData]", 0) == 0) lines.push_back(l.text);
  EXPECT_EQ(lines,
            (Lines{"[QXData] RewardedVideoWatched: GarageUnlock", "[QXData] LogRewardedUnlock: Rocket",
                   "[QXData] RewardedVideoDisplayed: Upgrade", "[QXData] LogRewardedVideoForUpgradeDisplayed: JetPack",
                   "[QXData] RewardedVideoWatched: Upgrade", "[QXData] LogRewardedVideoForUpgrade: JetPack"}));
}

TEST_F(AnalyticsTest, SimpleReportsAsATable) {
  SettingsSave& settings = MakeSettingsSave();
  // Gives the refused side of the personalised-ads report; the accepted side appears in the first
  // test.
  settings.SetPersonalizedAds(false);
  AnalyticsManager& manager = MakeManager();
  struct Case {
    void (*call)(AnalyticsManager&);
    // Reports without an argument still log the colon and the space after it, so the expected
    // texts keep that trailing space.
    const char* logLine;
    const char* design;
    const char* app;
  };
  const std::vector<Case> cases = {
      {[](AnalyticsManager& m) { m.LogNewSoapboxBought("Box"); }, "[QXData] LogNewSoapboxBought: Box",
       "SkinUnlocked:Soapbox:Box", "Garage Soapbox Purchase name=Box"},
      {[](AnalyticsManager& m) { m.LogNewCharacterSelected("Kid"); }, "[QXData] LogNewCharacterSelected: Kid",
       "SkinEquipped:Character:Kid", "Garage Character Selected name=Kid"},
      {[](AnalyticsManager& m) { m.LogNewParticleBought("Sparks"); }, "[QXData] LogNewParticleBought: Sparks",
       "SkinUnlocked:Particle:Sparks", "Garage Particle Purchase name=Sparks"},
      {[](AnalyticsManager& m) { m.LogPersonalizedAds(); },
       "[QXData] LogPersonalizedAds: ", "Player:Chose:NonPersonalised", "PersonalizedAds state=False"},
      {[](AnalyticsManager& m) { m.LogInterstitialShowed(); }, "[QXData] LogInterstitialShowed: ", "InterstitialShowed",
       "InterstitialShowed"},
      {[](AnalyticsManager& m) { m.LogRatingPopupDisplay(); }, "[QXData] RatingPopupDisplay: ", "LogRatingPopupDisplay",
       "LogRatingPopup state=display"},
      {[](AnalyticsManager& m) { m.LogRatingPopupNo(); },
       "[QXData] LogRatingPopupEnjoyingNo: ", "LogRatingPopupEnjoyingNo", "LogRatingPopup state=EnjoyingNo"},
      {[](AnalyticsManager& m) { m.ClickedOnGDPROnSettings(); },
       "[QXData] ClickedOnGDPROnSettings: ", "Player:ClickedOnGDPROnSettings", "ClickedOnGDPROnSettings"},
      {[](AnalyticsManager& m) { m.RewardedVideoDisplayed("RoundCompleteTriple"); },
       "[QXData] RewardedVideoDisplayed: RoundCompleteTriple", "Rewarded:Meta:RoundCompleteTriple:Displayed",
       "RewardedVideoDisplayed reward=RoundCompleteTriple"},
  };
  for (const Case& c : cases) {
    ClearJournals();
    rj::LogCapture log;
    c.call(manager);
    EXPECT_EQ(log.Count(c.logLine), 1) << c.logLine;
    EXPECT_EQ(DesignEvents(), Lines{c.design});
    EXPECT_EQ(AppEventLines(), Lines{c.app});
  }
}

TEST_F(AnalyticsTest, FailingAppEventsAreDroppedAndTheStateStillChanges) {
  // The logger can fail by throwing or by returning an error, and neither may reach the caller of
  // the manager.
  for (rj::AppEventsFailureMode mode : {rj::AppEventsFailureMode::Throw, rj::AppEventsFailureMode::ReturnError}) {
    rj::Engine::Instance().Reset();
    rj::SetPrefs(std::make_unique<rj::MemoryPreferenceStore>());
    SettingsSave& s = MakeSettingsSave();
    appEvents->SetFailureMode(mode);
    AnalyticsManager& m = MakeManager();  // initialising the logger fails too
    ClearJournals();
    EXPECT_NO_THROW({
      m.LogFirstJump();
      m.LogFirstButtonClicked("Garage");
      m.LogDistanceAchievedEvent(150);
      m.LogRewardedUnlock("CHAR", "Kid");
      rj::Application::SetPaused(true);
      rj::Engine::Instance().RunFrames(1);
      rj::Application::SetPaused(false);
      rj::Engine::Instance().RunFrames(1);
    });
    // The flags and the record move forward although the app event was lost, so a failed first-run
    // report isn't tried again by a later call.
    EXPECT_TRUE(s.FirstRun());
    EXPECT_TRUE(s.FirstButtonClicked());
    EXPECT_EQ(s.LastSubmittedDistance(), 15);
    // Game analytics is unaffected: one event for the jump, one for the button, two for 150 m
    // (precise 150 and hundred 100) and two for the unlock make 6.
    EXPECT_EQ(DesignEvents().size(), 6u);
  }
}

TEST_F(AnalyticsTest, ReturningFromTheBackgroundActivatesTheAppEvenWithAnalyticsOff) {
  SettingsSave& settings = MakeSettingsSave();
  settings.SetAnalyticsOn(false);
  MakeManager();
  const int activations = appEvents->activations();
  rj::Application::SetPaused(true);
  rj::Engine::Instance().RunFrames(2);
  EXPECT_EQ(appEvents->activations(), activations);
  rj::Application::SetPaused(false);
  rj::Engine::Instance().RunFrames(2);
  EXPECT_EQ(appEvents->activations(), activations + 1);
  // Activation is outside the analytics gate, which stays closed the whole time.
  EXPECT_FALSE(gameAnalytics->IsInitialized());
}

TEST_F(AnalyticsTest, ASecondManagerRemovesItself) {
  MakeSettingsSave();
  AnalyticsManager& first = MakeManager();
  // The second copy is created without running a frame, so it can be watched
  // through a handle until its removal at the end of the next one.
  const rj::Handle<AnalyticsManager> second =
      rj::MakeHandle(&rj::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>());
  ASSERT_NE(second.Get(), nullptr);
  // With a first manager already in place, the copy isn't set up even during the short time it
  // still exists.
  EXPECT_FALSE(second.Get()->isInitialized);
  rj::Engine::Instance().RunFrames(1);
  // The handle reads as null once its component is gone; a plain reference would dangle here.
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_EQ(AnalyticsManager::GetInstance(), &first);
  EXPECT_EQ(gameAnalytics->journal().CountCalls("Initialize"), 1);
}

}  // namespace
}  // namespace analytics_testing
