#pragma once
// AnalyticsManager: the game's one entry point for analytics reports. Each
// logging operation writes a debug-log line, a design event to the
// game-analytics SDK and an app event to the social network SDK's logger (in
// that order, each where the report has one). Every operation does nothing
// unless the player's analytics choice (SettingsSave::AnalyticsOn) is on and
// the SDKs were initialised. App-event calls are wrapped: any failure in them
// is dropped. The first component created is the instance and survives scene
// loads; a later one removes its scene object.

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/sdk/app_events.h"

class AnalyticsManager : public rj::Component {
 public:
  /// Mirror of SettingsSave::AnalyticsOn, refreshed when that setting changes.
  bool isAnalyticsEnabled = false;
  /// True once Init() has run; never reset.
  bool isInitialized = false;

  /// The live instance, or null. Callers reach every report through it.
  static AnalyticsManager* GetInstance() { return instance_.Get(); }

  /// Initialises the SDKs and reports the consent choices still waiting.
  void Init();

  /// "Player:Chose:Personalised" or "...NonPersonalised", and the app event "PersonalizedAds".
  void LogPersonalizedAds();
  /// A round's distance in whole metres: new tens up to 200 m, and new hundreds.
  void LogDistanceAchievedEvent(int distance);
  /// An upgrade level gained (`level` is the new level); counts it first.
  void LogRampUpgradeEvent(int level);
  void LogBoostUpgradeEvent(int level);
  void LogOfflineUpgradeEvent(int level);
  /// Counts one upgrade level (SettingsSave::TotalUpgradeCount) and reports
  /// counts 1, 5, 10, ...; the session recording marks every one.
  void NewUpgradeLog();

  /// Garage items bought (or unlocked) and equipped, by name.
  void LogNewSoapboxBought(const std::string& name);
  void LogNewParticleBought(const std::string& name);
  void LogNewCharacterBought(const std::string& name);
  void LogNewSoapboxSelected(const std::string& name);
  void LogNewParticleSelected(const std::string& name);
  void LogNewCharacterSelected(const std::string& name);

  /// The first round of the installation (sent once; SettingsSave::FirstRun).
  void LogFirstJump();
  /// The first of all reporting buttons pressed (sent once; SettingsSave::FirstButtonClicked).
  void LogFirstButtonClicked(const std::string& buttonName);

  /// A rewarded video offered, or started, for `reward`.
  void RewardedVideoDisplayed(const std::string& reward);
  void RewardedVideoWatched(const std::string& reward);
  /// A free upgrade for a video started / offered ("RampSpeed", "JetPack", "Offline").
  void LogRewardedUpgrade(const std::string& upgradeName);
  void LogRewardedUpgradeDisplayed(const std::string& upgradeName);
  /// A video started to unlock a garage item ("SOAPBOX", "CHAR", "PARTICLE").
  void LogRewardedUnlock(const std::string& category, const std::string& itemName);

  void LogInterstitialShowed();
  void LogLevelSelectorOpen();
  void LogRatingPopupDisplay();
  void LogRatingPopupYes();
  void LogRatingPopupNo();
  void ClickedOnGDPROnSettings();

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  /// Both the player's choice and the SDKs allow a report.
  bool Open() const { return isAnalyticsEnabled && isInitialized; }
  void OnAnalyticsChanged();
  /// Tells the social network SDK the app is active, initialising it first when needed.
  static void ActivateAppEvents();
  /// Sends an app event; whatever goes wrong in it is dropped.
  static void SendAppEvent(std::string_view name, const rj::AppEventParameters& parameters = {});
  /// Debug line, design event "path" (no value) and app event with no parameters.
  void Simple(std::string_view logLine, std::string_view designEvent, std::string_view appEvent);

  static inline rj::Handle<AnalyticsManager> instance_;
  rj::ScopedConnection analyticsChanged_;
  rj::ScopedConnection interstitialCalled_;
};
