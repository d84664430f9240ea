#pragma once
// Fixture of the menu, reward panel and offline earnings tests: the game
// fixture plus the run-wide services these screens talk to (settings store,
// English texts, the local ad stand-in behind the real ad controller, an
// analytics manager whose gate is open) and a small scene holding the
// upgrades, the balance, the score, the round driver and the real menus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/ads_frequency_manager.h"
#include "ads/key_settings.h"
#include "analytics/analytics_manager.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "economy/upgrades_manager.h"
#include "localization/localization_manager.h"
#include "persistence/game_test_fixture.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "round/score_manager.h"
#include "scenes/menus.h"

namespace economy_testing {

/// Stand-in ads that load and play quickly.
inline rj::AdMediationSettings QuickAds() {
  rj::AdMediationSettings s;
  s.interstitialLoadSeconds = 0.5;
  s.rewardedLoadSeconds = 0.5;
  s.rewardedRetrySeconds = 0.5;
  s.interstitialShowSeconds = 1.0;
  s.rewardedShowSeconds = 2.0;
  s.rewardedSkipSeconds = 1.0;
  return s;
}

class EconomySceneTest : public persistence_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sceneRegistered_ = false;  // the engine reset forgot the scenes
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
    rj::Application::SetSystemLanguage(rj::SystemLanguage::English);
    GameSettings settings;
    settings.firstUpgradePrice = 50.0f;
    RegisterSettings(settings);
    settingsSave = &rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>();
    AddBeforeAwake<LocalizationManager>("LocalizationManager",
                                        [](LocalizationManager& m) { m.languageFiles = {"lang/en.xml"}; });
    rj::SetAdMediation(nullptr);
    ads = rj::LocalAdMediation::Installed();
  }

  /// The ad controller over the stand-in; when `waitForVideo`, runs until a
  /// rewarded video is available.
  AdManager& StartAds(rj::AdMediationSettings settings = QuickAds(), bool waitForVideo = true) {
    ads->SetSettings(settings);
    ads->Init("econ-test");
    rj::GameObject& pacing = rj::GameObject::Create("AdsFrequencyManager");
    pacing.AddComponent<KeySettings>();
    pacing.AddComponent<AdsFrequencyManager>();
    AdManager& manager = rj::GameObject::Create("AdManager").AddComponent<AdManager>();
    for (int i = 0; waitForVideo && i < 600 && !manager.RewardedAvailable(); ++i) Frames(1);
    if (waitForVideo) {
      EXPECT_TRUE(manager.RewardedAvailable()) << "the stand-in never offered a video";
    }
    return manager;
  }

  /// An analytics manager that reports (its debug lines are what the tests read).
  AnalyticsManager& StartAnalytics() {
    AnalyticsManager& analytics = rj::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    analytics.isAnalyticsEnabled = true;
    analytics.isInitialized = true;
    return analytics;
  }

  /// Loads a scene with the upgrades, balance, score, round driver and the real
  /// menus; `balance` and the levels are set before anything starts (a saved
  /// game then loads its own over them).
  void LoadMenuScene(float balance = 0.0f, int rampLevel = 0, int jetpackLevel = 0, int offlineLevel = 0) {
    scene_ = {balance, rampLevel, jetpackLevel, offlineLevel};
    if (!sceneRegistered_) {
      sceneRegistered_ = true;
      rj::SceneManager::RegisterScene("EconomyTest", [this](rj::Scene& scene) { BuildScene(scene); });
    }
    rj::SceneManager::LoadScene("EconomyTest");
    Frames(2);
  }
  static void Frames(int n) { rj::Engine::Instance().RunFrames(n); }
  static void Run(double seconds) { rj::Engine::Instance().RunFor(seconds); }

  /// The active object with this name, or null.
  static rj::GameObject* Find(const std::string& name) { return rj::FindGameObject(name); }
  /// The active button with this name, or null.
  static rj::Button* FindButton(const std::string& name) {
    for (rj::Button* b : rj::FindObjectsOfType<rj::Button>())
      if (b->gameObject().name() == name) return b;
    return nullptr;
  }
  /// Clicks the active button with this name; fails the test when there is none.
  static void Click(const std::string& name) {
    rj::Button* button = FindButton(name);
    ASSERT_NE(button, nullptr) << "no active button " << name;
    button->Press();
  }
  /// The text of the named child of the named object.
  static std::string TextOf(const std::string& object, const std::string& child) {
    rj::GameObject* g = Find(object);
    if (g == nullptr) return "<no " + object + ">";
    for (rj::Text* t : g->GetComponentsInChildren<rj::Text>(true))
      if (t->gameObject().name() == child) return t->text();
    return "<no " + child + ">";
  }

  static float Balance() { return CurrencyManager::Instance().GetCurrentCurrency(); }
  static UpgradesManager& Upgrades() { return UpgradesManager::Instance(); }

  SettingsSave* settingsSave = nullptr;
  rj::LocalAdMediation* ads = nullptr;

 private:
  struct SceneValues {
    float balance;
    int rampLevel, jetpackLevel, offlineLevel;
  };

  void BuildScene(rj::Scene& scene) const {
    rj::GameObject& object = scene.CreateObject("Upgrades");
    auto& ramp = object.AddComponent<RampUpgrade>();
    auto& jetpack = object.AddComponent<JetpackUpgrade>();
    jetpack.maxDuration = 100.0f;
    auto& offline = object.AddComponent<OfflineEarningsUpgrade>();
    ramp.upgradeCount = scene_.rampLevel;
    jetpack.upgradeCount = scene_.jetpackLevel;
    offline.upgradeCount = scene_.offlineLevel;
    auto& upgrades = object.AddComponent<UpgradesManager>();
    upgrades.rampUpgrade = rj::MakeHandle(&ramp);
    upgrades.jetpackUpgrade = rj::MakeHandle(&jetpack);
    upgrades.offlineEarningsUpgrade = rj::MakeHandle(&offline);
    scene.CreateObject("CurrencyManager").AddComponent<CurrencyManager>().currentCurrency = scene_.balance;
    scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    BuildMenus(scene, scene.CreateObject("GameManager").AddComponent<GameManager>());
  }

  SceneValues scene_{};
  bool sceneRegistered_ = false;
};

}  // namespace economy_testing
