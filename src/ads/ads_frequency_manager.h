#pragma once
// AdsFrequencyManager: the publisher SDK's own interstitial pacing state:
// thresholds in levels and seconds set at start-up, a played-levels counter, a
// timer in scaled seconds, the two consent flags given to the facade, and
// access to the mediation app keys of the KeySettings on the same object. Its
// interstitial rule (ImplementAdLogic) is offered through the facade. The
// component survives scene loads; the first one created is Instance().

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class AdsFrequencyManager : public rj::Component {
 public:
  /// Scaled seconds since the last reset; grows every frame.
  float time = 0.0f;
  /// Asks for `time` to be zeroed on the next frame.
  bool resetTime = false;
  /// Seconds before the first interstitial (afterwards the frequency value).
  float firstAdSec = 0.0f;
  /// Seconds between later interstitials.
  float adFreqSec = 0.0f;
  /// Levels before the first interstitial (afterwards the frequency value).
  int firstAdLevel = 0;
  /// Levels between later interstitials.
  int adFreqLevel = 0;
  /// Levels played since this component last called an interstitial.
  int playedLevels = 0;
  /// True: levels-and-time mode; false: time-only mode.
  bool levelBased = false;
  bool adsManagerInitialised = false;
  /// The attribution opt-in last given to the facade.
  bool consent = false;
  /// The personalised-ads consent last given to the facade.
  bool personalisedAdsConsent = false;

  /// The first component created, or null.
  static AdsFrequencyManager* Instance() { return instance_.Get(); }

  /// Sets every threshold and the mode, and marks the component initialised.
  void SetAdsManager(bool levelBasedConfig, int firstAdConfig, int adFreqConfig, float firstAdSecConfig,
                     float adFreqSecConfig);
  /// Same, leaving the level thresholds as they are.
  void SetAdsManager(bool levelBasedConfig, float firstAdSecConfig, float adFreqSecConfig);
  /// Zeroes `time` on the next frame.
  void ResetTimer();
  void SetConsent(bool playerConsent);
  void SetPersonalisedAdsConsent(bool playerConsent);

  /// The SDK's interstitial rule; missing numbers are the current adFreqLevel
  /// and adFreqSec; the forms with a placement show for that placement.
  void ImplementAdLogic();
  void ImplementAdLogic(float adFreqSecFloat);
  void ImplementAdLogic(int adFreqInt, float adFreqSecFloat);
  void ImplementAdLogic(std::string_view placementName);
  void ImplementAdLogic(float adFreqSecFloat, std::string_view placementName);
  void ImplementAdLogic(int adFreqInt, float adFreqSecFloat, std::string_view placementName);
  /// The rule itself: shows an interstitial when enough levels or enough time passed.
  void ManageAdLogic(int adFreqInt, float adFreqSecFloat, std::optional<std::string> placementName = std::nullopt);

  /// Restarts the timer, and shows an interstitial if the mediation SDK has one ready.
  void CallInterstitial();
  void CallInterstitial(std::string_view placementName);

  /// The mediation app keys of the KeySettings on this object ("" without one).
  std::string GetMediationAndroidKey() const;
  std::string GetMediationiOSKey() const;

  void Awake() override;
  void Update() override;

 private:
  static inline rj::Handle<AdsFrequencyManager> instance_;
};
