#include "ads/ad_manager.h"

#include <cstdint>
#include <utility>

#include "ads/ads_frequency_manager.h"
#include "ads/vantry.h"
#include "core/game_settings_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/process_state.h"
#include "platform/engine/time.h"
#include "platform/sdk/ad_mediation.h"
#include "tuning/dvr.h"

bool AdManager::DEBUG_REWARDED = false;

namespace {
[[maybe_unused]] const bool kResetRegistered = rj::RegisterProcessReset([] { AdManager::DEBUG_REWARDED = false; });
}  // namespace

void AdManager::Awake() {
  if (AdManager* live = instance_.Get(); live != nullptr && live != this) {
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::Handle<AdManager>(this);
  rj::DontDestroyOnLoad(gameObject());
  Init();
}

void AdManager::Init() {
  rj::Log::Info("[AdManager] Init");
  interstitialAvailable = false;
  rewardedAvailable = DEBUG_REWARDED;
  rj::AdMediationService& mediation = rj::AdMediation();
  if (GameSettingsManager::IsDebug()) {
    rj::Log::Info("[AdManager] Debug build: mediation adapter debugging on");
    mediation.SetAdaptersDebug(true);
  }
  listenersDone = false;
  interstitialAvailable = mediation.IsInterstitialReady();
  interstitialReady_ = mediation.onInterstitialAdReady.SubscribeScoped([this] { OnInterstitialReady(); });
  interstitialClosed_ = mediation.onInterstitialAdClosed.SubscribeScoped([this] { OnInterstitialClosed(); });
  mediation.LoadInterstitial();
  StartCoroutine(BannerRoutine());
  StartCoroutine(RewardedLoadingRoutine());
}

void AdManager::Update() { timer += rj::Time::unscaledDeltaTime(); }

void AdManager::OnDestroy() {
  // Routines end with the component; the SDK listeners end here.
  interstitialReady_.Disconnect();
  interstitialClosed_.Disconnect();
  if (listenersDone) {
    rewardedReceived_.Disconnect();
    rewardedShowFailed_.Disconnect();
  }
}

void AdManager::SetInterstitialAvailable(bool value) {
  if (interstitialAvailable == value) return;
  interstitialAvailable = value;
  onIntertitialStateChanged.Invoke(value);
}

void AdManager::SetRewardedAvailable(bool value) {
  if (rewardedAvailable == value) return;
  rewardedAvailable = value;
  onRewardedStateChanged.Invoke(value);
}

// ---- Interstitials -------------------------------------------------------------

void AdManager::ShowInterstitial() {
  AdManager* controller = Instance();
  if (!controller) return;
  // The rounds played already count the round just finished. Without the
  // settings store there is no count to pace by, so nothing is shown.
  const SettingsSave* settings = SettingsSave::GetInstance();
  if (!settings) return;
  const std::int64_t n = settings->RoundsPlayed();
  const std::int64_t firstJumps = DVR::FIRST_AD_JUMPS;
  const std::int64_t frequencyJumps = DVR::AD_FREQUENCY_JUMPS;
  // Seconds thresholds are compared as floats with the timer.
  const float frequencySeconds = static_cast<float>(static_cast<std::int64_t>(DVR::AD_FREQUENCY_SECONDS));
  const float firstSeconds = static_cast<float>(static_cast<std::int64_t>(DVR::FIRST_AD_SECONDS));

  // A frequency of 0 never allows a later interstitial, only the first. The
  // thresholds come from the server, so the difference is checked for overflow.
  std::int64_t sinceFirst = 0;
  const bool differenceFits = !__builtin_sub_overflow(n, firstJumps, &sinceFirst);
  if (n > firstJumps && differenceFits && frequencyJumps != 0 && sinceFirst % frequencyJumps == 0 &&
      controller->timer > frequencySeconds) {
    controller->CallInterstitial();
    return;
  }
  if (n == firstJumps && controller->timer > firstSeconds) controller->CallInterstitial();
}

void AdManager::CallInterstitial() {
  OnInterstitialCalled.Invoke();
  timer = 0.0f;
  rj::Log::Info("ShowInterstitial");
  ShowInterstitialAd();
}

void AdManager::ShowInterstitialAd() {
  if (!interstitialAvailable) return;
  rj::AdMediation().ShowInterstitial();
  SetInterstitialAvailable(false);
}

void AdManager::OnInterstitialReady() {
  rj::Log::Info("[AdManager] Available New!");
  SetInterstitialAvailable(true);
}

void AdManager::OnInterstitialClosed() {
  rj::Log::Info("[AdManager] Interstitial closed, loading the next one");
  rj::AdMediation().LoadInterstitial();
}

// ---- Rewarded videos ---------------------------------------------------------------

void AdManager::ShowRewarded(RewardedListener listener) {
  AdManager* controller = Instance();
  if (!controller) {
    if (listener) listener(false);
    return;
  }
  if (!controller->listenersDone) {
    rj::AdMediationService& mediation = rj::AdMediation();
    controller->rewardedReceived_ = mediation.onRewardedVideoAdRewarded.SubscribeScoped(
        [controller](const rj::AdPlacement& placement) { controller->OnRewardedVideoRewarded(placement); });
    controller->rewardedShowFailed_ = mediation.onRewardedVideoAdShowFailed.SubscribeScoped(
        [controller](const rj::AdError& error) { controller->OnRewardedVideoShowFailed(error); });
    controller->listenersDone = true;
  }
  // An earlier request still unanswered is closed as not rewarded.
  controller->Answer(false);
  controller->rewardedListener = std::move(listener);

  // Screens check RewardedAvailable first; without a video the request waits.
  if (!controller->rewardedAvailable) return;
  Vantry& facade = Vantry::Instance();
  if (facade.CheckRewardedAvailability()) facade.ShowRewardedVideo();
  controller->SetRewardedAvailable(DEBUG_REWARDED);
  controller->StartCoroutine(controller->RewardedLoadingRoutine());
}

void AdManager::Answer(bool rewarded) {
  if (!rewardedListener) return;
  // Taken out first: the listener may ask for the next video at once.
  RewardedListener listener = std::move(rewardedListener);
  rewardedListener = nullptr;
  listener(rewarded);
}

void AdManager::OnRewardedVideoRewarded(const rj::AdPlacement&) { Answer(true); }

void AdManager::OnRewardedVideoShowFailed(const rj::AdError&) { Answer(false); }

// ---- Routines (real time: the game's time scale does not hold them) -------------------

rj::Routine AdManager::BannerRoutine() {
  // The facade exists as soon as it is asked for, so this waits for the pacing component.
  Vantry& facade = Vantry::Instance();
  while (!AdsFrequencyManager::Instance()) co_await rj::WaitForSecondsRealtime{2.1f};
  co_await rj::WaitForSecondsRealtime{1.4f};
  facade.LoadBanner("bottom");
  co_await rj::WaitForSecondsRealtime{10.0f};
  facade.DisplayBanner();
}

rj::Routine AdManager::RewardedLoadingRoutine() {
  while (!AdsFrequencyManager::Instance()) co_await rj::WaitForSecondsRealtime{2.9f};
  if (Vantry::Instance().CheckRewardedAvailability()) {
    SetRewardedAvailable(true);
    co_return;
  }
  rj::Log::Info("[AdManager] Loading Rewarded Video");
  SetRewardedAvailable(DEBUG_REWARDED);
  StartCoroutine(RewardedAvailabilityPoll());
}

rj::Routine AdManager::RewardedAvailabilityPoll() {
  while (true) {
    if (Vantry::Instance().CheckRewardedAvailability()) {
      rj::Log::Info("[AdManager] Rewarded Available!");
      SetRewardedAvailable(true);
      co_return;
    }
    co_await rj::WaitForSecondsRealtime{1.1f};
  }
}
