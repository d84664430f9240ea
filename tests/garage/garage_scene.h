#pragma once
// Fixture of the garage tests: the run-wide services the garage talks to
// (settings store, English texts, an analytics manager whose gate is open, the
// real ad controller over the local ad stand-in) and a scene holding three
// soapboxes with three riders each, the balance, the score, the round driver,
// a main menu and the real garage built by the game's own scene code. The
// settings record has two particle trails, so the trail tab has three tiles.

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_manager.h"
#include "ads/ads_frequency_manager.h"
#include "ads/key_settings.h"
#include "analytics/analytics_manager.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "garage/garage_button.h"
#include "garage/garage_controller.h"
#include "localization/localization_manager.h"
#include "persistence/game_test_fixture.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "round/car_selector.h"
#include "round/char_selector.h"
#include "round/score_manager.h"
#include "scenes/garage_ui.h"
#include "scenes/ui_builder.h"

namespace garage_testing {

using Tab = GarageController::TabType;

class GarageSceneTest : public persistence_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    settings.rewardVideoPerUnlock = 3;
    settings.firstRandomUnlockPrice = 5000;
    settings.priceIncreaseByUnlock = 2500;
    settings.randomBlinkSpeed = 0.1f;
    settings.randomRoulleteSpeed = 25.0f;
    settings.randomRoulleteAcceleration = -1.0f;
    settings.randomRoulleteDurantion = 2.5f;
    settings.randomMinSpeed = 5.0f;
    settings.particleList = {rj::ObjectTemplate{"TrailA", [](rj::GameObject&) {}},
                             rj::ObjectTemplate{"TrailB", [](rj::GameObject&) {}}};
  }

  /// Starts the run-wide services over the current store: the settings store
  /// reads it now, so prefs written before this call count as a saved game.
  void StartGame() {
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
    rj::Application::SetSystemLanguage(rj::SystemLanguage::English);
    RegisterSettings(settings);
    settingsSave = &rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>();
    AddBeforeAwake<LocalizationManager>("LocalizationManager",
                                        [](LocalizationManager& m) { m.languageFiles = {"lang/en.xml"}; });
    AnalyticsManager& analytics = rj::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    analytics.isAnalyticsEnabled = true;
    analytics.isInitialized = true;
    rj::SetAdMediation(nullptr);
    ads = rj::LocalAdMediation::Installed();
    rj::AdMediationSettings quick;
    quick.interstitialLoadSeconds = 0.5;
    quick.rewardedLoadSeconds = 0.5;
    quick.rewardedRetrySeconds = 0.5;
    quick.rewardedShowSeconds = 1.0;
    quick.rewardedSkipSeconds = 0.5;
    quick.rewardRate = rewardRate;
    quick.showFailureRate = showFailureRate;
    ads->SetSettings(quick);
    ads->Init("garage-test");
    rj::GameObject& pacing = rj::GameObject::Create("AdsFrequencyManager");
    pacing.AddComponent<KeySettings>();
    pacing.AddComponent<AdsFrequencyManager>();
    adManager = &rj::GameObject::Create("AdManager").AddComponent<AdManager>();
    for (int i = 0; i < 600 && !adManager->RewardedAvailable(); ++i) Frames(1);
    ASSERT_TRUE(adManager->RewardedAvailable()) << "the stand-in never offered a video";
    rj::SceneManager::RegisterScene("GarageTest", [this](rj::Scene& scene) { BuildScene(scene); });
  }

  /// Closes the game and opens it again over the same store.
  void RestartGame() {
    rj::Engine::Instance().Reset();
    CurrencyManager::OnUpdateCurrency.Clear();
    StartGame();
  }

  /// Saved progress read when the scene loads.
  void SaveProgress(float balance, float bestDistance = 0.0f) {
    rj::Prefs().SetFloat("currency_v3", balance);
    rj::Prefs().SetFloat("bestScore_v3", bestDistance);
    rj::Prefs().SetInt("gameSaved", 1);
  }

  /// Loads the garage scene and lets it start; the garage is then open.
  void LoadScene(bool open = true) {
    rj::SceneManager::LoadScene("GarageTest");
    Frames(2);
    if (open) Garage().OpenGarage();
    Frames(1);
  }

  static void Frames(int n) { rj::Engine::Instance().RunFrames(n); }
  static void Run(double seconds) { rj::Engine::Instance().RunFor(seconds); }

  static GarageController& Garage() {
    GarageController* g = rj::FindObjectOfType<GarageController>();
    EXPECT_NE(g, nullptr);
    return *g;
  }
  static std::vector<rj::Handle<GarageButton>>& Tiles(Tab tab) {
    GarageController& g = Garage();
    switch (tab) {
      case Tab::CHARACTER:
        return g.characterButtons;
      case Tab::PARTICLE:
        return g.particlesButtons;
      default:
        return g.soapboxButtons;
    }
  }
  static GarageButton& Tile(Tab tab, int id) { return *Tiles(tab).at(static_cast<size_t>(id)).Get(); }
  static std::string VideoText(Tab tab, int id) { return Tile(tab, id).videoCountText->text(); }
  static bool Shown(const rj::Handle<rj::GameObject>& g) { return g && g.Get()->activeInHierarchy(); }

  /// Clicks the active button with this name; fails the test when there is none.
  static void Click(const std::string& name) {
    for (rj::Button* b : rj::FindObjectsOfType<rj::Button>())
      if (b->gameObject().name() == name) return b->Press();
    ADD_FAILURE() << "no active button " << name;
  }
  static bool Interactable(const rj::Handle<rj::Button>& button) { return button.Get()->interactable(); }
  static float Balance() { return CurrencyManager::Instance().GetCurrentCurrency(); }
  static int StoredInt(std::string_view key) { return rj::Prefs().GetInt(key, -99); }

  /// Runs frames until the roulette is over (at most `limit` seconds); returns the real seconds it took.
  static double RunRoulette(double limit = 10.0) {
    const double start = rj::Time::realtimeSinceStartup();
    while (Garage().isRoulleteRunning && rj::Time::realtimeSinceStartup() - start < limit) Frames(1);
    return rj::Time::realtimeSinceStartup() - start;
  }

  GameSettings settings;
  double rewardRate = 1.0;
  double showFailureRate = 0.0;
  SettingsSave* settingsSave = nullptr;
  rj::LocalAdMediation* ads = nullptr;
  AdManager* adManager = nullptr;

 private:
  static void BuildScene(rj::Scene& scene) {
    scene.CreateObject("CurrencyManager").AddComponent<CurrencyManager>();
    scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    GameManager& game = scene.CreateObject("GameManager").AddComponent<GameManager>();
    auto& selector = scene.CreateObject("CarSelector").AddComponent<CarSelector>();
    for (int c = 0; c < 3; ++c) {
      rj::GameObject& car = scene.CreateObject("Car" + std::to_string(c));
      auto& riders = car.AddComponent<CharSelector>();
      for (int r = 0; r < 3; ++r)
        riders.characters.push_back(scene.CreateObject("Rider" + std::to_string(r), &car.transform()).handle());
      selector.cars.push_back(car.handle());
    }
    UiBuilder menu(scene, "MenuCanvas", 2);
    game.menu = menu.root().handle();
    BuildGarage(scene, game);
  }
};

}  // namespace garage_testing
