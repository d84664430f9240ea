/*
 * Decides when an interstitial is due and passes the request to the mediation SDK. The
 * ImplementAdLogic forms fill in missing numbers from the stored ones and end in ManageAdLogic,
 * which weighs played levels and elapsed time against the thresholds and then goes through
 * CallInterstitial. SetAdsManager has to run first, or ManageAdLogic logs a line and returns. The
 * timer grows in Update, while the levels counter is raised from outside the class.
 */
#include "ads/ads_frequency_manager.h"

#include "ads/key_settings.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"
#include "platform/sdk/ad_mediation.h"

void AdsFrequencyManager::Awake() {
  if (!instance_.Get()) instance_ = rj::Handle<AdsFrequencyManager>(this);
  rj::DontDestroyOnLoad(gameObject());
}

void AdsFrequencyManager::Update() {
  // The reset is a flag taken up here, so `time` keeps its old value for the rest of the frame
  // that asked. The frame that zeroes it does not add its own delta.
  if (resetTime) {
    time = 0.0f;
    resetTime = false;
  } else {
    time += rj::Time::deltaTime();
  }
}

void AdsFrequencyManager::SetAdsManager(bool levelBasedConfig, int firstAdConfig, int adFreqConfig,
                                        float firstAdSecConfig, float adFreqSecConfig) {
  firstAdLevel = firstAdConfig;
  adFreqLevel = adFreqConfig;
  firstAdSec = firstAdSecConfig;
  adFreqSec = adFreqSecConfig;
  levelBased = levelBasedConfig;
  adsManagerInitialised = true;
}

void AdsFrequencyManager::SetAdsManager(bool levelBasedConfig, float firstAdSecConfig, float adFreqSecConfig) {
  firstAdSec = firstAdSecConfig;
  adFreqSec = adFreqSecConfig;
  levelBased = levelBasedConfig;
  adsManagerInitialised = true;
}

void AdsFrequencyManager::ResetTimer() { resetTime = true; }

void AdsFrequencyManager::SetConsent(bool playerConsent) { consent = playerConsent; }

void AdsFrequencyManager::SetPersonalisedAdsConsent(bool playerConsent) { personalisedAdsConsent = playerConsent; }

void AdsFrequencyManager::ImplementAdLogic() { ManageAdLogic(adFreqLevel, adFreqSec); }

void AdsFrequencyManager::ImplementAdLogic(float adFreqSecFloat) { ManageAdLogic(adFreqLevel, adFreqSecFloat); }

void AdsFrequencyManager::ImplementAdLogic(int adFreqInt, float adFreqSecFloat) {
  ManageAdLogic(adFreqInt, adFreqSecFloat);
}

void AdsFrequencyManager::ImplementAdLogic(std::string_view placementName) {
  ManageAdLogic(adFreqLevel, adFreqSec, std::string(placementName));
}

void AdsFrequencyManager::ImplementAdLogic(float adFreqSecFloat, std::string_view placementName) {
  ManageAdLogic(adFreqLevel, adFreqSecFloat, std::string(placementName));
}

void AdsFrequencyManager::ImplementAdLogic(int adFreqInt, float adFreqSecFloat, std::string_view placementName) {
  ManageAdLogic(adFreqInt, adFreqSecFloat, std::string(placementName));
}

// An absent placement and an empty one differ: only nullopt selects the CallInterstitial form
// without a placement.
void AdsFrequencyManager::ManageAdLogic(int adFreqInt, float adFreqSecFloat, std::optional<std::string> placementName) {
  if (!adsManagerInitialised) {
    rj::Log::Info(placementName ? "PLEASE: Make sure to initialised the adsManager first!"
                                : "VantryLog: Make sure to initialised the adsManager first!");
    return;
  }
  auto call = [&] {
    if (placementName) {
      CallInterstitial(*placementName);
    } else {
      CallInterstitial();
    }
  };
  if (levelBased) {
    if (adFreqInt != adFreqLevel || adFreqSecFloat != adFreqSec) {
      // New frequency values replace the first-ad thresholds at once.
      firstAdLevel = adFreqLevel = adFreqInt;
      firstAdSec = adFreqSec = adFreqSecFloat;
    }
    // Either counter alone is enough.
    if (playedLevels < firstAdLevel && time < firstAdSec) return;
    // With thresholds of 3 levels and 60 seconds, 1 level and 70 seconds gets here, while 1 level
    // and 50 seconds has returned above. From here on the frequency values take over as
    // thresholds, whether or not the SDK had an interstitial ready.
    call();
    playedLevels = 0;
    firstAdLevel = adFreqLevel = adFreqInt;
    firstAdSec = adFreqSec = adFreqSecFloat;
    return;
  }
  // Time-only mode ignores `adFreqInt` and the levels counter. A new seconds value takes effect
  // only after a call: with firstAdSec at 30 and 60 passed in, the first call still comes at 30
  // seconds.
  if (time >= firstAdSec) {
    call();
    firstAdSec = adFreqSec = adFreqSecFloat;
  }
}

void AdsFrequencyManager::CallInterstitial() {
  // Restarted before the readiness check, so a call with nothing ready also begins a new waiting
  // period.
  resetTime = true;
  rj::AdMediationService& mediation = rj::AdMediation();
  if (mediation.IsInterstitialReady()) mediation.ShowInterstitial();
}

void AdsFrequencyManager::CallInterstitial(std::string_view placementName) {
  resetTime = true;
  rj::AdMediationService& mediation = rj::AdMediation();
  if (mediation.IsInterstitialReady()) mediation.ShowInterstitial(placementName);
}

std::string AdsFrequencyManager::GetMediationAndroidKey() const {
  const KeySettings* keys = GetComponent<KeySettings>();
  return keys ? keys->androidAppID : std::string();
}

std::string AdsFrequencyManager::GetMediationiOSKey() const {
  const KeySettings* keys = GetComponent<KeySettings>();
  return keys ? keys->iOSAppID : std::string();
}
