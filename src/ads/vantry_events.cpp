/*
 * Turns the mediation SDK's interstitial, rewarded-video and banner events into log lines and
 * hands the app's pause state to the SDKs. Start() subscribes one lambda per event and keeps the
 * returned connections in subscriptions_, which OnDestroy() empties. OnApplicationPause() works
 * apart from those subscriptions and, on resume, reaches the attribution SDK through the Vantry
 * facade with the consent held by the pacing component.
 */
#include "ads/vantry_events.h"

#include <string>

#include "ads/ads_frequency_manager.h"
#include "ads/vantry.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/text/to_text.h"

namespace {

void Say(const std::string& text) { rj::Log::Info(text); }

}  // namespace

// Appends to subscriptions_ without looking at what it already holds, so it has to run once per
// component: a second run would add a second set of handlers and log each event twice.
void VantryEvents::Start() {
  rj::AdMediationService& m = rj::AdMediation();
  auto& subs = subscriptions_;
  subs.push_back(m.onInterstitialAdReady.SubscribeScoped([] { Say("engine-script: I got InterstitialAdReadyEvent"); }));
  subs.push_back(m.onInterstitialAdLoadFailed.SubscribeScoped([](const rj::AdError& e) {
    Say("engine-script: I got InterstitialAdLoadFailedEvent, code: " + rj::ToText(e.code) +
        ", description : " + e.description);
  }));
  subs.push_back(m.onInterstitialAdShowSucceeded.SubscribeScoped(
      [] { Say("engine-script: I got InterstitialAdShowSucceededEvent"); }));
  // The spacing around the code differs between messages: "code: " for a failed load, "code :  "
  // for a failed show. A log search has to allow for both.
  subs.push_back(m.onInterstitialAdShowFailed.SubscribeScoped([](const rj::AdError& e) {
    Say("engine-script: I got InterstitialAdShowFailedEvent, code :  " + rj::ToText(e.code) +
        ", description : " + e.description);
  }));
  subs.push_back(
      m.onInterstitialAdClicked.SubscribeScoped([] { Say("engine-script: I got InterstitialAdClickedEvent"); }));
  subs.push_back(m.onInterstitialAdOpened.SubscribeScoped([] { Say("engine-script: I got InterstitialAdOpenedEvent"); }));
  subs.push_back(m.onInterstitialAdClosed.SubscribeScoped([] { Say("engine-script: I got InterstitialAdClosedEvent"); }));

  subs.push_back(
      m.onRewardedVideoAdOpened.SubscribeScoped([] { Say("engine-script: I got RewardedVideoAdOpenedEvent"); }));
  subs.push_back(
      m.onRewardedVideoAdClosed.SubscribeScoped([] { Say("engine-script: I got RewardedVideoAdClosedEvent"); }));
  subs.push_back(m.onRewardedVideoAvailabilityChanged.SubscribeScoped([](bool available) {
    Say("engine-script: I got RewardedVideoAvailabilityChangedEvent, value = " + rj::ToText(available));
  }));
  subs.push_back(
      m.onRewardedVideoAdStarted.SubscribeScoped([] { Say("engine-script: I got RewardedVideoAdStartedEvent"); }));
  subs.push_back(m.onRewardedVideoAdEnded.SubscribeScoped([] { Say("engine-script: I got RewardedVideoAdEndedEvent"); }));
  // Only writes the reward's amount and name to the log; nothing is granted to the player in this
  // handler.
  subs.push_back(m.onRewardedVideoAdRewarded.SubscribeScoped([](const rj::AdPlacement& p) {
    Say("engine-script: I got RewardedVideoAdRewardedEvent, amount = " + rj::ToText(p.rewardAmount) +
        " name = " + p.rewardName);
  }));
  subs.push_back(m.onRewardedVideoAdShowFailed.SubscribeScoped([](const rj::AdError& e) {
    Say("engine-script: I got RewardedVideoAdShowFailedEvent, code :  " + rj::ToText(e.code) +
        ", description : " + e.description);
  }));
  subs.push_back(m.onRewardedVideoAdClicked.SubscribeScoped([](const rj::AdPlacement& p) {
    Say("engine-script: I got RewardedVideoAdClickedEvent, name = " + p.rewardName);
  }));

  subs.push_back(m.onBannerAdLoaded.SubscribeScoped([] { Say("engine-script: I got BannerAdLoadedEvent"); }));
  subs.push_back(m.onBannerAdLoadFailed.SubscribeScoped([](const rj::AdError& e) {
    Say("engine-script: I got BannerAdLoadFailedEvent, code: " + rj::ToText(e.code) + ", description : " +
        e.description);
  }));
  subs.push_back(m.onBannerAdClicked.SubscribeScoped([] { Say("engine-script: I got BannerAdClickedEvent"); }));
  subs.push_back(
      m.onBannerAdScreenPresented.SubscribeScoped([] { Say("engine-script: I got BannerAdScreenPresentedEvent"); }));
  subs.push_back(
      m.onBannerAdScreenDismissed.SubscribeScoped([] { Say("engine-script: I got BannerAdScreenDismissedEvent"); }));
  subs.push_back(
      m.onBannerAdLeftApplication.SubscribeScoped([] { Say("engine-script: I got BannerAdLeftApplicationEvent"); }));
}

// The mediation SDK is told of both directions, while the attribution step runs on resume only.
void VantryEvents::OnApplicationPause(bool paused) {
  Say("engine-script: OnApplicationPause = " + rj::ToText(paused));
  rj::AdMediation().OnApplicationPause(paused);
  if (paused) return;
  // Without a pacing component there is no stored consent to pass on, so no connection is made.
  // The value is read anew at each resume, so a choice changed in between takes effect here.
  if (AdsFrequencyManager* pacing = AdsFrequencyManager::Instance())
    Vantry::Instance().ConnectToAttribution(pacing->consent);
}

// Destroying the scoped connections unsubscribes the handlers now instead of when the component
// object itself goes.
void VantryEvents::OnDestroy() { subscriptions_.clear(); }
