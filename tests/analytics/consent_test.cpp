// The consent screen's panel operations, driven through the real scene's
// buttons and switches: what each way through the panels stores, which panels
// it leaves shown and whether it returns to the loading scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/consent_fixture.h"

namespace {

using consent_testing::ConsentTest;
using consent_testing::Stored;

// Button paths of the consent scene.
constexpr std::string_view kPlayFirst = "Canvas/SafeArea/FirstWindow/Play";
constexpr std::string_view kMoreInfoFirst = "Canvas/SafeArea/FirstWindow/MoreInfo";
constexpr std::string_view kSettings = "Canvas/SafeArea/FirstWindow/Settings";
constexpr std::string_view kSettingsSecond = "Canvas/SafeArea/SecondWindow/Settings";
constexpr std::string_view kBackSecond = "Canvas/SafeArea/SecondWindow/Back";
constexpr std::string_view kSave = "Canvas/SafeArea/ThirdWindow/Save";
constexpr std::string_view kPlayThird = "Canvas/SafeArea/ThirdWindow/Play";
constexpr std::string_view kIUnderstand = "Canvas/SafeArea/FourthWindow/IUnderstand";
constexpr std::string_view kFixSettings = "Canvas/SafeArea/FourthWindow/FixSettings";

// Declared ahead because the two types need each other: Flow's steps take a ConsentFlowTest&,
// while the fixture derives from WithParamInterface<Flow>. A reference to an incomplete type is
// enough for the std::function signature.
class ConsentFlowTest;

// One way through the panels and its expected outcome. Rows are aggregates, so their values follow
// the member order; in `stored` the order is agreed, analytics, ads, log.
struct Flow {
  const char* name;
  std::function<void(ConsentFlowTest&)> steps;
  Stored stored;      // after the steps
  std::string panels;  // shown right after the last step
  int loads;           // loading scene loads one frame later

  // GoogleTest finds this by argument-dependent lookup and prints the flow's name for a parameter
  // instead of a dump of its bytes.
  friend void PrintTo(const Flow& flow, std::ostream* os) { *os << flow.name; }
};

// The switch pointers are null until OpenConsentScreen has run, so a step may only be called after
// it.
class ConsentFlowTest : public ConsentTest, public ::testing::WithParamInterface<Flow> {
 public:
  // Steps, usable from the table.
  void FlipConsent() { Flip(*consentSwitch); }
  void FlipAnalytics() { Flip(*analyticsSwitch); }
  void FlipAds() { Flip(*adsSwitch); }
};

// Each row starts from the same fresh screen, checked first, so a failure afterwards comes from
// the steps.
TEST_P(ConsentFlowTest, StoresShowsAndLeaves) {
  const Flow& flow = GetParam();
  OpenConsentScreen();
  ASSERT_EQ(Panels(), "1---");
  // Agreed and log are read with a fallback of -1, so 0 shows that both keys were already written.
  // The two 1s may be just the fallback for absent keys.
  ASSERT_EQ(ReadStored(), (Stored{0, 1, 1, 0}));

  flow.steps(*this);
  EXPECT_EQ(ReadStored(), flow.stored);
  // Panels are read before the next frame, while the consent scene is still loaded; the scene load
  // a step asked for is counted only after that frame.
  EXPECT_EQ(Panels(), flow.panels);
  Frames(1);
  EXPECT_EQ(loadingScreenLoads, flow.loads);
}

const Flow kFlows[] = {
    {"FreshInstallAcceptsOnTheFirstPanel",
     [](ConsentFlowTest& t) {
       t.FlipConsent();
       t.Click(kPlayFirst);
     },
     {1, 1, 1, 1}, "1---", 1},
    {"PlayInvokedWithTheSwitchOffSavesChoicesAndStays",
     [](ConsentFlowTest& t) {
       // Play is not interactable while consent is off, so the handler is called directly. The
       // choice is edited in the data object, without a switch, and the store then holds analytics
       // 0 with agreed and log still 0.
       t.data->analyticsOn = false;
       t.consent->ClickedPlayFirstWindow();
     },
     {0, 0, 1, 0}, "1---", 0},
    {"AnalyticsOffThenPlayShowsTheWarningAndSavesNothing",
     [](ConsentFlowTest& t) {
       t.Click(kSettings);
       t.FlipAnalytics();
       t.Click(kPlayThird);
     },
     {0, 1, 1, 0}, "1--4", 0},
    {"WarningConfirmLeavesWithAnalyticsOff",
     [](ConsentFlowTest& t) {
       t.FlipConsent();
       t.Click(kSettings);
       t.FlipAnalytics();
       // Play with analytics off swaps the third panel for the fourth. The store is written only
       // by the confirmation below.
       t.Click(kPlayThird);
       t.Click(kIUnderstand);
     },
     {1, 0, 1, 1}, "1---", 1},
    {"WarningConfirmWithConsentOffSavesAndReturnsToTheFirstPanel",
     [](ConsentFlowTest& t) {
       t.Click(kSettings);
       t.FlipAnalytics();
       t.Click(kPlayThird);
       t.Click(kIUnderstand);
     },
     {0, 0, 1, 0}, "1---", 0},
    {"FixSettingsReturnsToTheSettingsPanelWithoutSaving",
     [](ConsentFlowTest& t) {
       t.Click(kSettings);
       t.FlipAnalytics();
       t.Click(kPlayThird);
       t.Click(kFixSettings);
     },
     {0, 1, 1, 0}, "1-3-", 0},
    {"SettingsPlayWithConsentOnLeavesAndHidesThePanels",
     [](ConsentFlowTest& t) {
       t.FlipConsent();
       t.Click(kSettings);
       // Turning off ads alone brings up no warning, so Play leaves at once.
       t.FlipAds();
       t.Click(kPlayThird);
     },
     {1, 1, 0, 1}, "----", 1},
    {"SettingsPlayWithConsentOffSavesAndReturnsToTheFirstPanel",
     [](ConsentFlowTest& t) {
       t.Click(kSettings);
       t.FlipAds();
       t.Click(kPlayThird);
     },
     {0, 1, 0, 0}, "1---", 0},
    {"SaveStoresBothChoicesAndClosesSettings",
     [](ConsentFlowTest& t) {
       t.Click(kSettings);
       t.FlipAds();
       t.FlipAnalytics();
       // Save, unlike Play on this panel, stores analytics off without the warning, and leaves
       // agreed and log at 0.
       t.Click(kSave);
     },
     {0, 0, 0, 0}, "1---", 0},
    {"MoreInfoTwiceReachesSettings",
     [](ConsentFlowTest& t) {
       // More info hides the first panel, so settings reached this way show "--3-"; opened from
       // the first panel they lie over it, as "1-3-".
       t.Click(kMoreInfoFirst);
       t.Click(kSettingsSecond);
     },
     {0, 1, 1, 0}, "--3-", 0},
    {"MoreInfoAndBack",
     [](ConsentFlowTest& t) {
       t.Click(kMoreInfoFirst);
       t.Click(kBackSecond);
     },
     {0, 1, 1, 0}, "1---", 0},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Flows, ConsentFlowTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& info) { return std::string(info.param.name); });

TEST_F(ConsentTest, PlayStaysDisabledUntilTheConsentSwitchIsOn) {
  OpenConsentScreen();
  rj::Button& play = ButtonAt(kPlayFirst);
  EXPECT_FALSE(play.interactable());
  // A press on a disabled button must not reach the handler, which would otherwise save.
  play.Press();
  Frames(1);
  EXPECT_EQ(ReadStored(), (Stored{0, 1, 1, 0}));
  EXPECT_EQ(loadingScreenLoads, 0);

  Flip(*consentSwitch);
  EXPECT_TRUE(play.interactable());
  EXPECT_TRUE(data->consentOn);
  Flip(*consentSwitch);
  EXPECT_FALSE(play.interactable());
  EXPECT_FALSE(data->consentOn);
  // Switches only edit; nothing reached the store.
  EXPECT_EQ(ReadStored(), (Stored{0, 1, 1, 0}));
}

TEST_F(ConsentTest, ReopenedFromSettingsShowsTheStoredChoices) {
  // Stored before the screen opens, because the settings store is created there and takes its
  // values from the preferences.
  StoreChoices(true, false, false);
  OpenConsentScreen();
  EXPECT_TRUE(data->hasAccepted && data->consentOn);
  EXPECT_FALSE(data->analyticsOn || data->personalisedAds);
  EXPECT_TRUE(consentSwitch->isOn);
  EXPECT_TRUE(ButtonAt(kPlayFirst).interactable());

  Click(kSettings);
  Frames(1);
  EXPECT_FALSE(analyticsSwitch->isOn);
  EXPECT_FALSE(adsSwitch->isOn);
  EXPECT_EQ(Find("Canvas/SafeArea/ThirdWindow/PersonalisedAdsCaption")->GetComponent<rj::Text>()->text(),
            ToggleControllerPersonalisedAds::kCaptionOff);

  // Play on the first panel leaves again, with the stored choices unchanged.
  Click(kPlayFirst);
  // StoreChoices does not write the log flag, so its 1 comes from the code under test.
  EXPECT_EQ(ReadStored(), (Stored{1, 0, 0, 1}));
}

TEST_F(ConsentTest, SavingOnlyNotifiesRealChanges) {
  OpenConsentScreen();
  int adsChanges = 0, analyticsChanges = 0;
  settings->OnPersonalizedAdsChanged.Subscribe([&] { ++adsChanges; });
  settings->OnAnalyticsOnChanged.Subscribe([&] { ++analyticsChanges; });

  // Both handlers save the untouched defaults, so two saves in a row must raise no notification.
  // With consent off, Play stays on this screen and the second call still has its scene.
  consent->ClickedPlayFirstWindow();
  consent->ClickOnSave();
  EXPECT_EQ(adsChanges, 0);
  EXPECT_EQ(analyticsChanges, 0);

  Click(kSettings);
  Flip(*adsSwitch);
  Click(kSave);
  EXPECT_EQ(adsChanges, 1);
  EXPECT_EQ(analyticsChanges, 0);
}

TEST_F(ConsentTest, PrivacyPolicyOpensTheConfiguredAddress) {
  OpenConsentScreen();
  std::vector<std::string> opened;
  rj::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
  Click("Canvas/SafeArea/FirstWindow/PrivacyPolicy");
  Click(kMoreInfoFirst);
  Click("Canvas/SafeArea/SecondWindow/PrivacyPolicy");
  // Read before the asset directory is redirected below, after which the lookup no longer finds
  // the address.
  const std::string configured =
      rj::Resources::LoadSettings(Consent::kPrivacySettings).GetString(Consent::kPrivacyPolicyUrlKey);
  ASSERT_FALSE(configured.empty());
  EXPECT_EQ(opened, (std::vector<std::string>{configured, configured}));

  // Without the setting nothing is opened.
  rj::Resources::SetAssetDirectory(std::string(RAMPJET_BINARY_DIR) + "/no-such-assets");
  rj::LogCapture log;
  consent->ClickedPrivacyPolicy();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(log.Contains("Privacy policy address is not set"));
}

}  // namespace
