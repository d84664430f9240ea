/*
 * Holds the process's one ad service, along with helpers that work the same for whichever service
 * is installed. The service is built on first use, swapped by SetAdMediation and dropped by the
 * process reset, after which the next use builds a new one. A swap or reset destroys the old
 * service, so a reference from AdMediation() must not be kept across either.
 */
#include "platform/sdk/ad_mediation.h"

#include <algorithm>

#include "platform/engine/process_state.h"
#include "platform/sdk/local_ad_mediation.h"

namespace rj {

BannerRect BannerRectOn(BannerPosition position, float screenWidth, float screenHeight) {
  // Written as a negated test so that NaN sizes also give the empty rectangle.
  if (!(screenWidth > 0 && screenHeight > 0)) return {};
  // A 1080 x 1920 screen gives min(2, 2) = 2, a height of 100 and, at the top, y = 1820.
  const float scale = std::min(screenWidth / 540.0f, screenHeight / 960.0f);
  const float height = 50.0f * scale;
  return {0, position == BannerPosition::Top ? screenHeight - height : 0.0f, screenWidth, height};
}


std::string_view AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "INTERSTITIAL";
    case AdKind::RewardedVideo: return "REWARDED_VIDEO";
    case AdKind::Banner: return "BANNER";
  }
  return "INTERSTITIAL";
}

void AdMediationService::ClearListeners() {
  // Grouped by event signature, since one loop needs one pointer type. A new event has to be added
  // here too, or its listeners survive the clearing.
  for (Event<>* e : {&onInterstitialAdReady, &onInterstitialAdOpened, &onInterstitialAdShowSucceeded,
                     &onInterstitialAdClicked, &onInterstitialAdClosed, &onRewardedVideoAdOpened,
                     &onRewardedVideoAdClosed, &onRewardedVideoAdStarted, &onRewardedVideoAdEnded,
                     &onBannerAdLoaded, &onBannerAdClicked, &onBannerAdScreenPresented,
                     &onBannerAdScreenDismissed, &onBannerAdLeftApplication})
    e->Clear();
  for (Event<const AdError&>* e : {&onInterstitialAdLoadFailed, &onInterstitialAdShowFailed,
                                   &onRewardedVideoAdShowFailed, &onBannerAdLoadFailed})
    e->Clear();
  onRewardedVideoAdRewarded.Clear();
  onRewardedVideoAdClicked.Clear();
  onRewardedVideoAvailabilityChanged.Clear();
  onImpressionDataReady.Clear();
}

namespace {

std::unique_ptr<AdMediationService>& Installed() {
  // Never destroyed: components may still reach the service while statics are
  // being torn down at exit.
  static auto* service = new std::unique_ptr<AdMediationService>();
  return *service;
}

}  // namespace

AdMediationService& AdMediation() {
  std::unique_ptr<AdMediationService>& service = Installed();
  if (!service) service = std::make_unique<LocalAdMediation>();
  return *service;
}

void SetAdMediation(std::unique_ptr<AdMediationService> service) {
  Installed() = service ? std::move(service) : std::make_unique<LocalAdMediation>();
}

// Gives null when another kind of service is installed; with none installed, the call creates the
// local one.
LocalAdMediation* LocalAdMediation::Installed() { return dynamic_cast<LocalAdMediation*>(&AdMediation()); }

namespace {
// A fresh process has no service installed until the first use.
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { Installed().reset(); });
}  // namespace

}  // namespace rj
