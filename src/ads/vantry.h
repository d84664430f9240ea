#pragma once
// Vantry: the publisher SDK's facade in front of the ad-mediation,
// attribution and game-analytics SDKs. One instance, created on first access
// and never destroyed; it keeps no state of its own (the ad pacing state is in
// AdsFrequencyManager, everything else in the SDKs). Main thread only.

#include <string>
#include <string_view>
#include <vector>

class Vantry {
 public:
  /// Name of the settings asset that holds the attribution key.
  static constexpr const char* kAssetName = "VantrySettings";

  /// The facade, created on first access.
  static Vantry& Instance();

  /// Pacing in time-only mode with these seconds.
  void InitialiseAdsManager(float firstAdSecConfig, float adFreqSecConfig);
  /// Pacing in levels-and-time mode.
  void InitialiseAdsManager(int firstAdLevelConfig, int adFreqLevelConfig, float firstAdSecConfig,
                            float adFreqSecConfig);
  /// Keeps the opt-in, then opts the attribution SDK in or out and connects it.
  void ConnectToAttribution(bool userOptIn);
  /// Keeps the personalised-ads consent, gives it to the mediation SDK and
  /// starts that SDK with the Android app key (logged and skipped when empty).
  void InitialiseMediationSDK(bool personalisedAds);
  /// Same for the named ad units only, without the log line for an empty key.
  void InitialiseMediationSDK(bool personalisedAds, const std::vector<std::string>& adUnits);
  void ValidateMediationIntegration();
  void SetMediationDebug(bool state);
  /// One round played: counts it for the pacing and, while the store-rating
  /// component is enabled, for the store rating.
  void PlayedLevel();

  void LoadInterstitial();
  bool CheckInterstitialAvailability();
  /// The pacing component's interstitial rule (AdsFrequencyManager::ImplementAdLogic).
  void ShowInterstitial();
  void ShowInterstitial(float adFreqSecFloat);
  void ShowInterstitial(int adFreqInt, float adFreqSecFloat);
  void ShowInterstitial(std::string_view placementName);
  void ShowInterstitial(float adFreqSecFloat, std::string_view placementName);
  void ShowInterstitial(int adFreqInt, float adFreqSecFloat, std::string_view placementName);

  bool CheckRewardedAvailability();
  /// Logs the request, then shows a rewarded video if one is available.
  void ShowRewardedVideo();
  void ShowRewardedVideo(std::string_view placementName);
  /// Logs the reward of a placement the mediation SDK knows.
  void GetRewardedVideoDetails(std::string_view placementName);

  /// A standard banner at the top for exactly "top", at the bottom otherwise;
  /// nothing while no pacing component exists.
  void LoadBanner(std::string_view position);
  void LoadBanner(std::string_view position, std::string_view placementName);
  void HideBanner();
  void DisplayBanner();
  void DestroyBanner();

  /// Turns the store-rating system on, loads its saved state and sets its
  /// three levels (nothing without the component).
  void SetRatingFrequency(int resendLikePopupLevel, int firstRatingLevel, int followingRatingLevel);
  /// Shows the store-rating prompt if it is due.
  void ShowStoreRating();

 private:
  Vantry() = default;
  /// The attribution key from the settings asset ("" without one).
  static std::string AttributionKey();
};
