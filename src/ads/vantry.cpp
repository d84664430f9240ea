/*
 * Gives the game one entry point and forwards each call to the pacing component, the mediation
 * SDK, the attribution SDK or the store-rating component. Interstitials go through the pacing
 * rule, so InitialiseAdsManager has to come before ShowInterstitial, and PlayedLevel supplies the
 * count that rule compares. Rewarded videos and banners skip the rule and go to the mediation SDK.
 * Calls that need the pacing or rating component do nothing while it does not exist.
 */
#include "ads/vantry.h"

#include "ads/ads_frequency_manager.h"
#include "ads/vantry_store_rate.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/attribution.h"
#include "platform/text/to_text.h"

Vantry& Vantry::Instance() {
  // Never destroyed: the facade lives for the whole process.
  static Vantry* instance = new Vantry();
  return *instance;
}

std::string Vantry::AttributionKey() {
  return rj::Resources::LoadSettings(kAssetName).GetString("attributionKey");
}

// Selects time-only mode; the form with four numbers selects levels-and-time mode. Without a
// pacing component the values are dropped, not kept for later.
void Vantry::InitialiseAdsManager(float firstAdSecConfig, float adFreqSecConfig) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance())
    pacing->SetAdsManager(false, firstAdSecConfig, adFreqSecConfig);
}

void Vantry::InitialiseAdsManager(int firstAdLevelConfig, int adFreqLevelConfig, float firstAdSecConfig,
                                  float adFreqSecConfig) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance())
    pacing->SetAdsManager(true, firstAdLevelConfig, adFreqLevelConfig, firstAdSecConfig, adFreqSecConfig);
}

void Vantry::ConnectToAttribution(bool userOptIn) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance()) pacing->SetConsent(userOptIn);
  rj::AttributionInstance& attribution = rj::Attribution().GetInstance(AttributionKey());
  if (userOptIn) {
    // The choice is handed over before Connect, so that the connection is made with the player's
    // answer already in place.
    attribution.OptIn();
  } else {
    attribution.OptOut();
  }
  attribution.Connect();
}

void Vantry::InitialiseMediationSDK(bool personalisedAds) {
  AdsFrequencyManager* pacing = AdsFrequencyManager::Instance();
  if (pacing) pacing->SetPersonalisedAdsConsent(personalisedAds);
  rj::AdMediationService& mediation = rj::AdMediation();
  // Consent goes in ahead of Init, so the SDK does not start without it. It is also set when the
  // key turns out empty and Init is never reached.
  mediation.SetConsent(pacing ? pacing->personalisedAdsConsent : personalisedAds);
  // The key sits on the pacing component's object, so without that component the key is empty and
  // the SDK is not initialised.
  const std::string key = pacing ? pacing->GetMediationAndroidKey() : std::string();
  if (key.empty()) {
    rj::Log::Info("VantryLog: You haven't added your Mediation Android app id");
    return;
  }
  mediation.Init(key);
}

void Vantry::InitialiseMediationSDK(bool personalisedAds, const std::vector<std::string>& adUnits) {
  AdsFrequencyManager* pacing = AdsFrequencyManager::Instance();
  if (pacing) pacing->SetPersonalisedAdsConsent(personalisedAds);
  rj::AdMediationService& mediation = rj::AdMediation();
  mediation.SetConsent(pacing ? pacing->personalisedAdsConsent : personalisedAds);
  const std::string key = pacing ? pacing->GetMediationAndroidKey() : std::string();
  // Unlike the form without ad units, this one ends silently when there is no key.
  if (key.empty()) return;
  mediation.Init(key, adUnits);
}

void Vantry::ValidateMediationIntegration() { rj::AdMediation().ValidateIntegration(); }

void Vantry::SetMediationDebug(bool state) { rj::AdMediation().SetAdaptersDebug(state); }

void Vantry::PlayedLevel() {
  // ManageAdLogic compares this count with the level threshold and zeroes it after a call in
  // levels-and-time mode; time-only mode does not look at it.
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance()) pacing->playedLevels += 1;
  // Counted while the component is enabled, whether or not its system is on.
  if (VantryStoreRate* rating = VantryStoreRate::Instance(); rating != nullptr && rating->enabled())
    rating->CountPlayedLevel();
}

void Vantry::LoadInterstitial() { rj::AdMediation().LoadInterstitial(); }

bool Vantry::CheckInterstitialAvailability() { return rj::AdMediation().IsInterstitialReady(); }

// A request, not a command: the pacing rule may decide to show nothing, and the caller is not
// told.
void Vantry::ShowInterstitial() {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance()) pacing->ImplementAdLogic();
}

// The number outlives this call. In levels-and-time mode a changed value replaces the stored
// thresholds even if nothing is shown; in time-only mode it is stored only once the rule has
// called an interstitial.
void Vantry::ShowInterstitial(float adFreqSecFloat) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance()) pacing->ImplementAdLogic(adFreqSecFloat);
}

void Vantry::ShowInterstitial(int adFreqInt, float adFreqSecFloat) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance())
    pacing->ImplementAdLogic(adFreqInt, adFreqSecFloat);
}

void Vantry::ShowInterstitial(std::string_view placementName) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance()) pacing->ImplementAdLogic(placementName);
}

void Vantry::ShowInterstitial(float adFreqSecFloat, std::string_view placementName) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance())
    pacing->ImplementAdLogic(adFreqSecFloat, placementName);
}

void Vantry::ShowInterstitial(int adFreqInt, float adFreqSecFloat, std::string_view placementName) {
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance())
    pacing->ImplementAdLogic(adFreqInt, adFreqSecFloat, placementName);
}

bool Vantry::CheckRewardedAvailability() { return rj::AdMediation().IsRewardedVideoAvailable(); }

void Vantry::ShowRewardedVideo() {
  rj::Log::Info("engine-script: ShowRewardedVideo");
  rj::AdMediationService& mediation = rj::AdMediation();
  // Without a video the method just returns and reports nothing, so a caller that owes its player
  // an answer should ask CheckRewardedAvailability first.
  if (mediation.IsRewardedVideoAvailable()) mediation.ShowRewardedVideo();
}

void Vantry::ShowRewardedVideo(std::string_view placementName) {
  rj::Log::Info("engine-script: ShowRewardedVideo");
  rj::AdMediationService& mediation = rj::AdMediation();
  if (mediation.IsRewardedVideoAvailable()) mediation.ShowRewardedVideo(placementName);
}

// The details go only to the log; an unknown placement logs nothing.
void Vantry::GetRewardedVideoDetails(std::string_view placementName) {
  const std::optional<rj::AdPlacement> placement = rj::AdMediation().GetPlacementInfo(placementName);
  if (!placement) return;
  rj::Log::Info("reward name " + placement->rewardName + ", reward amaount " + rj::ToText(placement->rewardAmount));
}

namespace {
// Only the exact text "top" selects the top of the screen.
rj::BannerPosition BannerPositionOf(std::string_view position) {
  // The comparison is case-sensitive, so "Top" gives the bottom.
  return position == "top" ? rj::BannerPosition::Top : rj::BannerPosition::Bottom;
}
}  // namespace

void Vantry::LoadBanner(std::string_view position) {
  // This form also needs the pacing component to exist, although the banner itself does not use
  // it.
  if (!AdsFrequencyManager::Instance()) return;
  rj::AdMediation().LoadBanner(rj::BannerSize::Standard, BannerPositionOf(position));
}

void Vantry::LoadBanner(std::string_view position, std::string_view placementName) {
  rj::AdMediation().LoadBanner(rj::BannerSize::Standard, BannerPositionOf(position), placementName);
}

void Vantry::HideBanner() { rj::AdMediation().HideBanner(); }

void Vantry::DisplayBanner() { rj::AdMediation().DisplayBanner(); }

void Vantry::DestroyBanner() { rj::AdMediation().DestroyBanner(); }

void Vantry::SetRatingFrequency(int resendLikePopupLevel, int firstRatingLevel, int followingRatingLevel) {
  // The settings are passed straight to the rating component and not stored here, so a call made
  // before that component exists has no effect.
  if (VantryStoreRate* rating = VantryStoreRate::Instance())
    rating->SetRatingSystem(resendLikePopupLevel, firstRatingLevel, followingRatingLevel);
}

void Vantry::ShowStoreRating() {
  if (VantryStoreRate* rating = VantryStoreRate::Instance()) rating->ShowRating();
}
