#pragma once
// The ad-mediation SDK: interstitials, rewarded videos and banners, the ad
// consent, adapter debugging and the app's pause notification. Every answer
// comes back as one of the events below, raised on the main thread during a
// frame (never inside the call that caused it).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"

namespace rj {

/// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string description;
};

/// Error codes of the mediation SDK.
namespace AdErrorCode {
/// A show was asked for before Init.
inline constexpr int kNotInitialised = 508;
/// No network had an ad to fill the request.
inline constexpr int kNoFill = 509;
/// A show was asked for while no ad of that kind is ready.
inline constexpr int kNoAdsToShow = 520;
/// The placement name is not configured.
inline constexpr int kPlacementNotFound = 524;
/// A full-screen ad is already on screen.
inline constexpr int kAdAlreadyShowing = 526;
/// The ad was ready but could not be displayed.
inline constexpr int kDisplayFailed = 1022;
}  // namespace AdErrorCode

/// A rewarded-video placement: its name and the reward it grants.
struct AdPlacement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

/// Kinds of ad unit.
enum class AdKind { Interstitial, RewardedVideo, Banner };
/// The unit's name as Init's ad-unit list and the journal write it
/// ("INTERSTITIAL", "REWARDED_VIDEO", "BANNER").
std::string_view AdKindName(AdKind kind);

/// Revenue of one shown ad ("revenue paid").
struct ImpressionData {
  AdKind adUnit = AdKind::Interstitial;
  std::string placement;
  std::string network;
  /// US dollars for this impression.
  double revenue = 0.0;
};

/// Banner sizes; Standard is the SDK's standard banner (320 x 50).
enum class BannerSize { Standard };
enum class BannerPosition { Top, Bottom };

/// The full-screen ad on screen, for apps that draw it themselves.
struct ShownAd {
  AdKind kind = AdKind::Interstitial;
  std::string placement;
  /// Real seconds the ad has been on screen, and its full length.
  double elapsed = 0.0;
  double duration = 0.0;
  /// Rewarded videos: the reward has been earned (watched to the end).
  bool rewardEarned = false;
};

/// The banner as it stands, for apps that draw it themselves.
struct BannerView {
  bool loaded = false;
  /// Loaded and asked to be displayed.
  bool visible = false;
  BannerSize size = BannerSize::Standard;
  BannerPosition position = BannerPosition::Bottom;
  std::string placement;
};

/// The banner's rectangle on a `screenWidth` × `screenHeight` pixel screen
/// (x from the left, y up from the bottom): the full width, 50 pixels of a
/// 540 × 960 portrait screen tall, scaled with the screen's smaller ratio to
/// that size; at the top or the bottom edge.
struct BannerRect {
  float x = 0, y = 0, width = 0, height = 0;
};
BannerRect BannerRectOn(BannerPosition position, float screenWidth, float screenHeight);

class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  // ---- Set-up ---------------------------------------------------------------
  /// Starts the SDK with the app key, for every ad unit. A second Init is ignored.
  virtual void Init(std::string_view appKey) = 0;
  /// Starts the SDK for the named ad units only (AdKindName texts).
  virtual void Init(std::string_view appKey, const std::vector<std::string>& adUnits) = 0;
  virtual bool IsInitialized() const = 0;
  /// Whether ads may be personalised for the player.
  virtual void SetConsent(bool consent) = 0;
  virtual void SetAdaptersDebug(bool enabled) = 0;
  /// Checks the integration and writes its findings to the log.
  virtual void ValidateIntegration() = 0;
  /// The app was paused (true) or resumed (false).
  virtual void OnApplicationPause(bool paused) = 0;

  // ---- Interstitials ----------------------------------------------------------
  /// Loads one interstitial; ready or load-failed follows.
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  /// Shows the ready interstitial (for a placement when one is given).
  virtual void ShowInterstitial() = 0;
  virtual void ShowInterstitial(std::string_view placement) = 0;

  // ---- Rewarded videos (loaded by the SDK itself once initialised) ------------
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void ShowRewardedVideo(std::string_view placement) = 0;
  /// The configured placement of that name, or nullopt.
  virtual std::optional<AdPlacement> GetPlacementInfo(std::string_view placement) = 0;

  // ---- Banners ------------------------------------------------------------------
  /// Loads a banner (replacing any other); it stays hidden until DisplayBanner.
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) = 0;
  /// Shows the banner, now or as soon as it has loaded.
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  /// Removes the banner (and drops a load in progress).
  virtual void DestroyBanner() = 0;

  // ---- What is on screen (for apps that draw the ads) -----------------------------
  virtual bool IsShowingAd() const = 0;
  virtual std::optional<ShownAd> CurrentAd() const = 0;
  /// The player closes the full-screen ad.
  virtual void CloseAd() = 0;
  /// The player taps the full-screen ad.
  virtual void ClickAd() = 0;
  virtual BannerView Banner() const = 0;
  /// The player taps the banner (clicked, screen presented, left application, dismissed).
  virtual void ClickBanner() = 0;

  // ---- Events ---------------------------------------------------------------------
  Event<> onInterstitialAdReady;
  Event<const AdError&> onInterstitialAdLoadFailed;
  Event<> onInterstitialAdOpened;
  Event<> onInterstitialAdShowSucceeded;
  Event<const AdError&> onInterstitialAdShowFailed;
  Event<> onInterstitialAdClicked;
  Event<> onInterstitialAdClosed;

  Event<> onRewardedVideoAdOpened;
  Event<> onRewardedVideoAdClosed;
  Event<bool> onRewardedVideoAvailabilityChanged;
  Event<> onRewardedVideoAdStarted;
  Event<> onRewardedVideoAdEnded;
  Event<const AdPlacement&> onRewardedVideoAdRewarded;
  Event<const AdError&> onRewardedVideoAdShowFailed;
  Event<const AdPlacement&> onRewardedVideoAdClicked;

  Event<> onBannerAdLoaded;
  Event<const AdError&> onBannerAdLoadFailed;
  Event<> onBannerAdClicked;
  Event<> onBannerAdScreenPresented;
  Event<> onBannerAdScreenDismissed;
  Event<> onBannerAdLeftApplication;

  /// Revenue paid for an ad that was displayed.
  Event<const ImpressionData&> onImpressionDataReady;

 protected:
  /// Drops every listener (for a service that returns to its initial state).
  void ClearListeners();
};

/// The installed service (a LocalAdMediation until another is installed).
AdMediationService& AdMediation();
/// Installs `service` (null installs a fresh LocalAdMediation).
void SetAdMediation(std::unique_ptr<AdMediationService> service);

}  // namespace rj
