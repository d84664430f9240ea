#pragma once
// Settings of the local ad-mediation stand-in, read from the settings asset
// "AdMediationSettings" (assets/settings/AdMediationSettings.json). Every value
// missing from the asset keeps the default written here. Times are real
// (unscaled) seconds of the engine clock; rates are chances in [0, 1].

#include <string>
#include <vector>

#include "platform/engine/settings_asset.h"
#include "platform/sdk/ad_mediation.h"

namespace rj {

struct AdMediationSettings {
  /// Name of the settings asset.
  static constexpr const char* kAssetName = "AdMediationSettings";

  /// Seconds from a load request (or Init, for rewarded videos) to ready or load-failed.
  double interstitialLoadSeconds = 2.0;
  double rewardedLoadSeconds = 3.0;
  double bannerLoadSeconds = 1.0;
  /// Seconds before the SDK tries again after a rewarded video failed to load.
  double rewardedRetrySeconds = 5.0;
  /// How much each load time varies, as a fraction from 0 to 1: a load takes
  /// its seconds times a factor drawn evenly from [1 - loadJitter, 1 + loadJitter]
  /// from the runtime's random source (so a run's seed sets it).
  double loadJitter = 0.0;

  /// Chance that a load finds no ad (load-failed, error 509).
  double loadFailureRate = 0.0;
  /// Chance that a ready ad fails to display (show-failed, error 1022).
  double showFailureRate = 0.0;
  /// With automatic closing: chance that the viewer watches a rewarded video
  /// to its end and earns the reward; otherwise it is closed early.
  double rewardRate = 1.0;

  /// Seconds a shown ad lasts.
  double interstitialShowSeconds = 5.0;
  double rewardedShowSeconds = 15.0;
  /// Seconds after which a viewer who will not earn the reward closes the video.
  double rewardedSkipSeconds = 5.0;
  /// True (headless): ads close by themselves when their time is up. False (an
  /// app that draws the ad): the ad stays until CloseAd; a rewarded video
  /// earns its reward once it has run its full length.
  bool autoClose = true;

  /// Placements, and the ones used when a show names none.
  std::vector<AdPlacement> placements{{"DefaultRewardedVideo", "Virtual Item", 1}, {"DefaultInterstitial", "", 0}};
  std::string defaultRewardedPlacement = "DefaultRewardedVideo";
  std::string defaultInterstitialPlacement = "DefaultInterstitial";

  /// Revenue paid per displayed ad (US dollars) and the network reported with it.
  double interstitialRevenue = 0.01;
  double rewardedRevenue = 0.02;
  std::string network = "LocalStandIn";

  /// Reads the asset (see kAssetName); out-of-range values are clamped.
  static AdMediationSettings Load();
  /// Reads the values present in `asset` over the defaults.
  static AdMediationSettings FromAsset(const SettingsAsset& asset);
};

}  // namespace rj
