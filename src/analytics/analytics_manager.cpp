/*
 * Reports gameplay, shop, ad and consent events to the game-analytics service and the app-events
 * logger, behind the player's analytics setting. Awake() keeps one instance across scene loads,
 * reads the setting and starts the SDKs through Init() when it is on; OnAnalyticsChanged() can do
 * so later. A typical report checks Open(), writes a log line, then sends a design event and an
 * app event. The distance, upgrade-count and first-time reports keep their progress in
 * SettingsSave, so they are not repeated in later runs.
 */
#include "analytics/analytics_manager.h"

#include <cstdint>
#include <exception>
#include <string>

#include "ads/ad_manager.h"
#include "analytics/session_recording_manager.h"
#include "persistence/settings_save.h"
#include "persistence/time_measuring_script.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/sdk/game_analytics.h"
#include "platform/text/to_text.h"

namespace {

void DebugLog(std::string_view text) { rj::Log::Info(text); }

void Design(std::string_view path) { rj::GameAnalytics().AddDesignEvent(path); }

// Design events that carry the total play time in seconds.
void TimedDesign(std::string_view path) { rj::GameAnalytics().AddDesignEvent(path, TimeMeasuringScript::TotalTime()); }

std::string Str(std::string_view s) { return std::string(s); }

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------

void AnalyticsManager::Awake() {
  // A duplicate takes its whole game object with it and returns before subscribing, so it does not
  // report interstitials a second time.
  if (AnalyticsManager* live = instance_.Get(); live != nullptr && live != this) {
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::MakeHandle(this);
  rj::DontDestroyOnLoad(gameObject());
  SettingsSave* settings = SettingsSave::GetInstance();
  // Missing settings count as analytics off. The flag is set before Init() because the consent
  // report made there passes through the gate as well.
  isAnalyticsEnabled = settings != nullptr && settings->AnalyticsOn();
  if (isAnalyticsEnabled) Init();
  if (settings != nullptr)
    analyticsChanged_ = settings->OnAnalyticsOnChanged.SubscribeScoped([this] { OnAnalyticsChanged(); });
  // Subscribed whatever the setting: the gate is checked when the event arrives, so turning
  // analytics on later needs no new subscription.
  interstitialCalled_ = AdManager::OnInterstitialCalled.SubscribeScoped([this] { LogInterstitialShowed(); });
}

void AnalyticsManager::OnAnalyticsChanged() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  isAnalyticsEnabled = settings != nullptr && settings->AnalyticsOn();
  // Turning analytics off only closes the gate; the SDKs stay up.
  if (isAnalyticsEnabled && !isInitialized) Init();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  // Only the return to the foreground counts, whatever the player's choice.
  if (paused || instance_.Get() != this) return;
  ActivateAppEvents();
}

// The connected lambdas capture this, so the connections must not outlive the component.
void AnalyticsManager::OnDestroy() {
  analyticsChanged_.Disconnect();
  interstitialCalled_.Disconnect();
}

void AnalyticsManager::Init() {
  // Not cleared when analytics goes off, so switching it off and on again only reopens the gate
  // and does not start the SDKs twice.
  isInitialized = true;
  DebugLog("[QXData] Initializing!");
  ActivateAppEvents();
  rj::GameAnalytics().Initialize();

  SettingsSave* settings = SettingsSave::GetInstance();
  // LogGDPR() is a pending mark. Init() runs only with analytics on, so choices made with it off
  // are not reported, and their mark is not cleared here, until it is turned on.
  if (settings == nullptr || !settings->AnalyticsOn() || !settings->LogGDPR()) return;
  // The choices made on the consent screen are reported once.
  settings->SetLogGDPR(false);
  Design("Player:Chose:AnalyticsOn");
  if (settings->GDPRAgreed()) Design("Player:AceeptedAllTerms");
  LogPersonalizedAds();
}

void AnalyticsManager::ActivateAppEvents() {
  try {
    rj::AppEventsService& appEvents = rj::AppEvents();
    if (appEvents.IsInitialized()) {
      appEvents.ActivateApp();
    } else {
      // Activation has to wait for the logger's own initialisation. The callback needs its own try
      // because it may run after this method has returned, when the outer one no longer surrounds
      // it.
      appEvents.Init([] {
        try {
          rj::AppEvents().ActivateApp();
        } catch (const std::exception&) {
          // A failing logger must not take the game down.
        }
      });
    }
  } catch (const std::exception&) {
    // Same as above.
  }
}

// Catches everything, including exceptions not derived from std::exception, so the steps that
// follow a call, such as saving a first-time mark, still run when the logger fails.
void AnalyticsManager::SendAppEvent(std::string_view name, const rj::AppEventParameters& parameters) {
  try {
    rj::AppEvents().LogAppEvent(name, std::nullopt, parameters);
  } catch (...) {
    // App events are best effort: any failure of the logger is dropped.
  }
}

// Shared path for reports that carry neither a value nor parameters.
void AnalyticsManager::Simple(std::string_view logLine, std::string_view designEvent, std::string_view appEvent) {
  if (!Open()) return;
  DebugLog(logLine);
  Design(designEvent);
  SendAppEvent(appEvent);
}

// ---- Reports ----------------------------------------------------------------------------

void AnalyticsManager::LogPersonalizedAds() {
  if (!Open()) return;
  const SettingsSave* settings = SettingsSave::GetInstance();
  // Without settings the choice is reported as non-personalised.
  const bool personalised = settings != nullptr && settings->PersonalizedAds();
  DebugLog("[QXData] LogPersonalizedAds: ");
  Design(personalised ? "Player:Chose:Personalised" : "Player:Chose:NonPersonalised");
  SendAppEvent("PersonalizedAds", {{"state", rj::ToText(personalised)}});
}

void AnalyticsManager::LogDistanceAchievedEvent(int distance) {
  if (!Open()) return;
  SettingsSave* settings = SettingsSave::GetInstance();
  if (settings == nullptr) return;
  // Stored in steps of ten metres, not metres: 12 stands for 120 m. Only the newest step is
  // reported, so a run from 120 m to 187 m sends 180 m and nothing for the steps between.
  const std::int32_t last = settings->LastSubmittedDistance();
  const int tens = distance / 10;
  // Nothing new; this also covers distances under 10 m.
  if (last >= tens) return;

  if (last < 20) {
    // Ten-metre steps are reported up to 200 m.
    const int precise = distance < 210 ? tens : 20;
    DebugLog("[QXData2] New Precise Distance Log " + rj::ToText(precise) + "0m");
    TimedDesign("PrecisedDistanceReached:" + rj::ToText(precise) + "0m");
    // Uses tens, not the capped value. With 12 stored and a distance of 257, the design event
    // above says 200m while this one says 250m.
    SendAppEvent("PrecisedDistanceReached", {{"distance", rj::ToText(tens) + "0m"}});
  }
  // Saved before the hundreds check, which may return early. That check works on last, read
  // earlier, so saving here does not hide a hundred just passed.
  settings->SetLastSubmittedDistance(tens);

  const int hundreds = distance / 100;
  // With 12 stored, 257 m gives 1 against 2 and is reported; with 25 stored, 290 m gives 2 against
  // 2 and is not. Under 100 m hundreds is 0, so this returns.
  if (last / 10 >= hundreds) return;
  DebugLog("[QXData2]     New Distance Log " + rj::ToText(hundreds) + "00m");
  TimedDesign("DistanceReached:" + rj::ToText(hundreds) + "00m");
  SendAppEvent("fb_mobile_level_achieved", {{"fb_level", std::int32_t{hundreds}}});
}

void AnalyticsManager::NewUpgradeLog() {
  if (!Open()) return;
  SettingsSave* settings = SettingsSave::GetInstance();
  if (settings == nullptr) return;
  // One total for ramp, boost and offline upgrades, saved on each call even when no design event
  // follows.
  const std::int32_t count = settings->TotalUpgradeCount() + 1;
  settings->SetTotalUpgradeCount(count);
  if (count == 1) {
    SessionRecordingManager::LogInfo(LogType::FirstUpgradePurchase);
  } else {
    SessionRecordingManager::LogInfo(LogType::UpgradePurchase);
    // The design event goes out for upgrades 1, 5, 10, 15 and so on. The first has its own branch
    // because 1 is not a multiple of 5.
    if (count % 5 != 0) return;
  }
  TimedDesign("UpgradesDone:" + rj::ToText(count));
}

void AnalyticsManager::LogRampUpgradeEvent(int level) {
  if (!Open()) return;
  // Early returns inside the shared count do not affect the app event below, which carries the
  // ramp's own level rather than the total.
  NewUpgradeLog();
  SendAppEvent("RampUpgrade", {{"level", std::int32_t{level}}});
}

void AnalyticsManager::LogBoostUpgradeEvent(int level) {
  if (!Open()) return;
  NewUpgradeLog();
  SendAppEvent("BoostUpgrade", {{"level", std::int32_t{level}}});
}

void AnalyticsManager::LogOfflineUpgradeEvent(int level) {
  if (!Open()) return;
  NewUpgradeLog();
  SendAppEvent("OfflineUpgrade", {{"level", std::int32_t{level}}});
}

// The design event has the name inside its id, the app event as a parameter; the other garage
// reports below follow the same pattern.
void AnalyticsManager::LogNewSoapboxBought(const std::string& name) {
  if (!Open()) return;
  DebugLog("[QXData] LogNewSoapboxBought: " + name);
  Design("SkinUnlocked:Soapbox:" + name);
  SendAppEvent("Garage Soapbox Purchase", {{"name", name}});
}

void AnalyticsManager::LogNewParticleBought(const std::string& name) {
  if (!Open()) return;
  DebugLog("[QXData] LogNewParticleBought: " + name);
  Design("SkinUnlocked:Particle:" + name);
  SendAppEvent("Garage Particle Purchase", {{"name", name}});
}

void AnalyticsManager::LogNewCharacterBought(const std::string& name) {
  if (!Open()) return;
  DebugLog("[QXData] LogNewCharacterBought: " + name);
  Design("SkinUnlocked:Character:" + name);
  SendAppEvent("Garage Character Purchase", {{"name", name}});
}

void AnalyticsManager::LogNewSoapboxSelected(const std::string& name) {
  if (!Open()) return;
  DebugLog("[QXData] LogNewSoapboxSelected: " + name);
  Design("SkinEquipped:Soapbox:" + name);
  SendAppEvent("Garage Soapbox Selected", {{"name", name}});
}

void AnalyticsManager::LogNewParticleSelected(const std::string& name) {
  if (!Open()) return;
  DebugLog("[QXData] LogNewParticleSelected: " + name);
  Design("SkinEquipped:Particle:" + name);
  SendAppEvent("Garage Particle Selected", {{"name", name}});
}

void AnalyticsManager::LogNewCharacterSelected(const std::string& name) {
  if (!Open()) return;
  DebugLog("[QXData] LogNewCharacterSelected: " + name);
  Design("SkinEquipped:Character:" + name);
  SendAppEvent("Garage Character Selected", {{"name", name}});
}

void AnalyticsManager::LogFirstJump() {
  if (!Open()) return;
  SettingsSave* settings = SettingsSave::GetInstance();
  // FirstRun() is true once the jump has been reported, so true means there is nothing left to do.
  if (settings == nullptr || settings->FirstRun()) return;
  DebugLog("[QXData] LogFirstJump: ");
  Design("FirstRun");
  SendAppEvent("FirstRun");
  // Marked last, and only past the gate: a first jump made with analytics off leaves the mark
  // unset, and the next jump with it on is reported instead.
  settings->SetFirstRun(true);
}

void AnalyticsManager::LogFirstButtonClicked(const std::string& buttonName) {
  if (!Open()) return;
  SettingsSave* settings = SettingsSave::GetInstance();
  // One mark serves all buttons, so after the first report clicks on other buttons are dropped
  // too.
  if (settings == nullptr || settings->FirstButtonClicked()) return;
  DebugLog("[QXData] LogFirstButtonClicked: " + buttonName);
  Design("FirstButtonClicked:" + buttonName);
  SendAppEvent("FirstButtonClicked", {{"name", buttonName}});
  settings->SetFirstButtonClicked(true);
}

void AnalyticsManager::RewardedVideoDisplayed(const std::string& reward) {
  if (!Open()) return;
  DebugLog("[QXData] RewardedVideoDisplayed: " + reward);
  Design("Rewarded:Meta:" + reward + ":Displayed");
  SendAppEvent("RewardedVideoDisplayed", {{"reward", reward}});
}

void AnalyticsManager::RewardedVideoWatched(const std::string& reward) {
  if (!Open()) return;
  DebugLog("[QXData] RewardedVideoWatched: " + reward);
  Design("Rewarded:Meta:" + reward + ":Watched");
  SendAppEvent("RewardedVideoWatched", {{"reward", reward}});
}

void AnalyticsManager::LogRewardedUpgrade(const std::string& upgradeName) {
  if (!Open()) return;
  // One watched ad gives two reports: the general Rewarded:Meta:Upgrade:Watched, then the one
  // naming the upgrade. Adding both up would count the ad twice.
  RewardedVideoWatched("Upgrade");
  DebugLog("[QXData] LogRewardedVideoForUpgrade: " + upgradeName);
  Design("Rewarded:Upgrades:" + upgradeName + ":Watched");
  SendAppEvent("RewardedUpgrade", {{"upgradeName", upgradeName}});
}

void AnalyticsManager::LogRewardedUpgradeDisplayed(const std::string& upgradeName) {
  if (!Open()) return;
  RewardedVideoDisplayed("Upgrade");
  DebugLog("[QXData] LogRewardedVideoForUpgradeDisplayed: " + upgradeName);
  Design("Rewarded:Upgrades:" + upgradeName + ":Displayed");
  SendAppEvent("RewardedUpgradeDisplayed", {{"upgradeName", upgradeName}});
}

void AnalyticsManager::LogRewardedUnlock(const std::string& category, const std::string& itemName) {
  if (!Open()) return;
  // Sends the general report under the fixed reward name GarageUnlock; category and item appear
  // only in the detailed events below.
  RewardedVideoWatched("GarageUnlock");
  DebugLog("[QXData] LogRewardedUnlock: " + itemName);
  Design("Rewarded:Skins:" + category + ":" + itemName + ":Watched");
  SendAppEvent("RewardedItem", {{"category", category}, {"itemName", itemName}});
}

// Called through the AdManager subscription made in Awake().
void AnalyticsManager::LogInterstitialShowed() {
  Simple("[QXData] LogInterstitialShowed: ", "InterstitialShowed", "InterstitialShowed");
}

void AnalyticsManager::LogLevelSelectorOpen() {
  Simple("[QXData] LogLevelSelectorOpen: ", "LogLevelSelectorOpen", "LogLevelSelectorOpen");
}

void AnalyticsManager::LogRatingPopupDisplay() {
  if (!Open()) return;
  DebugLog("[QXData] RatingPopupDisplay: ");
  Design("LogRatingPopupDisplay");
  // The three rating reports share this app event name and differ in state (display, EnjoyingYes,
  // EnjoyingNo), while their design events have separate ids.
  SendAppEvent("LogRatingPopup", {{"state", Str("display")}});
}

void AnalyticsManager::LogRatingPopupYes() {
  if (!Open()) return;
  DebugLog("[QXData] LogRatingPopupEnjoyingYes: ");
  Design("LogRatingPopupEnjoyingYes");
  SendAppEvent("LogRatingPopup", {{"state", Str("EnjoyingYes")}});
}

void AnalyticsManager::LogRatingPopupNo() {
  if (!Open()) return;
  DebugLog("[QXData] LogRatingPopupEnjoyingNo: ");
  Design("LogRatingPopupEnjoyingNo");
  SendAppEvent("LogRatingPopup", {{"state", Str("EnjoyingNo")}});
}

void AnalyticsManager::ClickedOnGDPROnSettings() {
  // Only the design id carries the Player: prefix; the app event name goes without it.
  Simple("[QXData] ClickedOnGDPROnSettings: ", "Player:ClickedOnGDPROnSettings", "ClickedOnGDPROnSettings");
}
