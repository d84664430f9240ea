#pragma once
// Fixture of the advertising tests: a fresh runtime, tuning table and memory
// store, the shipped assets, fast stand-in ads, and helpers that build the
// run-wide components the way the first scene does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_runtime_test.h"
#include "ads/ad_manager.h"
#include "ads/ads_frequency_manager.h"
#include "ads/key_settings.h"
#include "ads/vantry.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"

namespace adstest {

/// The mediation key of the shipped VantrySettings asset.
inline constexpr const char* kMediationKey = "d3f1a92c";
/// The attribution key of the shipped VantrySettings asset.
inline constexpr const char* kAttributionKey = "R7MPJ3TQ2XK9V4LN8D6WZ1HC5YB0FGSA";

inline rj::AdMediationSettings FastAds() {
  rj::AdMediationSettings s;
  s.interstitialLoadSeconds = 1.0;
  s.rewardedLoadSeconds = 2.0;
  s.bannerLoadSeconds = 0.5;
  s.rewardedRetrySeconds = 1.0;
  s.interstitialShowSeconds = 3.0;
  s.rewardedShowSeconds = 6.0;
  s.rewardedSkipSeconds = 2.0;
  return s;
}

class AdsTest : public GameRuntimeTest {
 protected:
  void SetUp() override {
    GameRuntimeTest::SetUp();
    rj::SetAdMediation(nullptr);
    ads = rj::LocalAdMediation::Installed();
    ads->SetSettings(FastAds());
    attribution = rj::LocalAttribution::Installed();
  }
  /// The settings store, as the first scene creates it.
  SettingsSave& MakeSettingsSave() { return rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>(); }
  /// The pacing component with its key settings (keys from the shipped asset).
  AdsFrequencyManager& MakePacing() {
    rj::GameObject& object = rj::GameObject::Create("AdsFrequencyManager");
    object.AddComponent<KeySettings>();
    return object.AddComponent<AdsFrequencyManager>();
  }
  AdManager& MakeAdManager() { return rj::GameObject::Create("AdManager").AddComponent<AdManager>(); }
  /// What the consent controller does at start-up.
  static void StartSdks(bool personalisedAds = true, bool agreed = true) {
    Vantry::Instance().InitialiseAdsManager(4, 3, 40.0f, 30.0f);
    Vantry::Instance().InitialiseMediationSDK(personalisedAds);
    Vantry::Instance().ConnectToAttribution(agreed);
  }
  static void Run(double seconds) { rj::Engine::Instance().RunFor(seconds); }
  static void Frames(int n) { rj::Engine::Instance().RunFrames(n); }

  rj::LocalAdMediation* ads = nullptr;
  rj::LocalAttribution* attribution = nullptr;
};

}  // namespace adstest
