#pragma once
// The in-round overlay's scene for the display tests: the settings store, the
// localization manager with a few texts, a vehicle with its (disabled) Player,
// the jetpack upgrade, the tutorial manager, an end-of-ramp component and the
// overlay with all its parts. The overlay's object starts hidden, as in the
// game, and StartOverlay() shows it the way the start sequence does.

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "display_fixture.h"
#include "economy/jetpack_upgrade.h"
#include "economy/upgrades_manager.h"
#include "localization/localization_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "round/car_selector.h"
#include "round/end_of_ramp.h"
#include "round/gameplay_menu.h"
#include "round/headlight.h"
#include "round/player.h"
#include "round/tutorial_manager.h"

namespace display_test {

/// Full tank of the test's jetpack upgrade, seconds of thrust.
constexpr double kFullTank = 4.0;

inline rj::ObjectTemplate TextTemplate(const char* name) {
  return rj::ObjectTemplate{name, [](rj::GameObject& root) { root.AddComponent<rj::Text>(); }};
}

struct OverlayScene {
  GameplayMenu* menu = nullptr;
  rj::GameObject* overlay = nullptr;
  rj::GameObject* vehicle = nullptr;
  Player* player = nullptr;
  JetpackUpgrade* jetpack = nullptr;
  EndOfRamp* endOfRamp = nullptr;
  LocalizationManager* texts = nullptr;
  rj::GameObject* numbers = nullptr;
  rj::GameObject* results = nullptr;

  void Build(rj::Scene& s) {
    s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
    texts = &s.CreateObject("Localization").AddComponent<LocalizationManager>();
    s.CreateObject("Tutorial").AddComponent<TutorialManager>();

    vehicle = &s.CreateObject("Vehicle");
    player = &vehicle->AddComponent<Player>();
    // Only the fuel level is read from it; its physics stays off.
    player->SetEnabled(false);
    s.CreateObject("CarSelector").AddComponent<CarSelector>().cars = {vehicle->handle()};

    rj::GameObject& upgrades = s.CreateObject("Upgrades");
    jetpack = &upgrades.AddComponent<JetpackUpgrade>();
    upgrades.AddComponent<UpgradesManager>().jetpackUpgrade = rj::MakeHandle(jetpack);
    endOfRamp = &s.CreateObject("EndOfRamp").AddComponent<EndOfRamp>();

    overlay = &s.CreateObject("GameplayMenu");
    overlay->SetActive(false);
    menu = &overlay->AddComponent<GameplayMenu>();
    menu->startColor = rj::Color::green();
    menu->middleColor = rj::Color{1, 1, 0, 1};
    menu->endColor = rj::Color::red();
    menu->boostFillBar = rj::MakeHandle(s.CreateObject("Fill", &overlay->transform()).AddComponent<rj::Image>());
    menu->outOfFuelText = Part(s, "OutOfFuel");
    menu->tutorialBoost = Part(s, "BoostHint");
    menu->boostBar = Part(s, "BoostBar");
    menu->newBestScore = Part(s, "NewBest");
    menu->getReadyText = Part(s, "GetReady");
    menu->goText = Part(s, "Go");
    menu->getReadyDelay = 0.5f;
    menu->readyDisplayTime = 1.0f;
    menu->goDisplayTime = 0.5f;
    rj::GameObject& countdown = s.CreateObject("Countdown", &overlay->transform());
    countdown.transform().SetLocalScale({2, 2, 2});
    menu->countdownText = rj::MakeHandle(countdown.AddComponent<rj::Text>());
    numbers = &s.CreateObject("Numbers", &overlay->transform());
    results = &s.CreateObject("Results", &overlay->transform());
    menu->countContiner = numbers->handle();
    menu->resultContainer = results->handle();
    menu->countdownTemplate = TextTemplate("Number");
    menu->perfectTemplate = TextTemplate("Perfect");
    menu->greatTemplate = TextTemplate("Great");

    rj::GameObject& lights = s.CreateObject("Headlight", &overlay->transform());
    lights.SetActive(false);
    menu->headlight = rj::MakeHandle(lights.AddComponent<Headlight>());
  }

  /// After the load: texts for the keys the overlay looks up, and a jetpack
  /// whose full tank is kFullTank (the upgrade's own values come from tuning).
  void AfterLoad() {
    texts->languages.push_back(Language{"English", texts->CurrentLanguageID(),
                                        {{"RAMP_TAP", "TAP!"}, {"RAMP_RESULT_OK", "OK"}, {"BEST_SCORE_PREFIX", "BEST"}}});
    jetpack->upgradeCount = 0;
    jetpack->baseDuration = kFullTank;
    jetpack->durationMultiplier = 1.0;
    jetpack->linearDuratonIncrementByLevel = 0.0;
    jetpack->maxDuration = 100.0f;
    player->jetpackDuration = static_cast<float>(kFullTank);
  }

  /// Shows the overlay in the middle of a frame of `frame` seconds, as the
  /// start sequence does, so that it starts within that frame.
  void StartOverlay(double frame = kFrame) {
    GameManager::Instance().gameState = GameState::started;
    rj::GameObject::Create("Activator").AddComponent<Activator>().target = overlay->handle();
    rj::Engine::Instance().Step(frame);
  }

  bool Shown(const rj::Handle<rj::GameObject>& part) const { return part && part->activeSelf(); }

  std::vector<std::string> TextsUnder(const rj::GameObject* parent) const {
    std::vector<std::string> out;
    for (rj::Transform* child : parent->transform().children())
      out.push_back(child->gameObject().name() + ":" + child->gameObject().GetComponent<rj::Text>()->text());
    return out;
  }

 private:
  rj::Handle<rj::GameObject> Part(rj::Scene& s, const char* name) {
    return s.CreateObject(name, &overlay->transform()).handle();
  }
};

}  // namespace display_test
