#pragma once
// The vehicle's scene for the round tests: the settings store, the round's
// managers, the upgrades, and a soapbox body with Player, its visual Car and a
// character, placed high in the air unless a ground is asked for. The tests
// drive the round's state directly (Run) instead of through a touch.

#include "core/game_manager.h"
#include "economy/jetpack_upgrade.h"
#include "economy/ramp_upgrade.h"
#include "economy/upgrades_manager.h"
#include "persistence/settings_save.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "round/car.h"
#include "round/car_selector.h"
#include "round/char_selector.h"
#include "round/player.h"
#include "round/score_manager.h"
#include "round/tutorial_manager.h"
#include "round/wheel_vehicle.h"
#include "vehicle_scene.h"

namespace round_test {

struct PlayerRig {
  struct Options {
    /// World z of the ramp's end and of the score's reference point.
    float rampEndZ = -1000.0f;
    float referenceZ = -1000.0f;
    rj::Vector3 start{0, 500, 0};
    bool wheelVehicle = false;
    /// A ground (tagged "Ground") with its top at groundTop.
    bool ground = false;
    float groundTop = 0.0f;
    /// A trigger slab tagged "Ground" from the ground's top up to slabHeight (0: none).
    float slabHeight = 0.0f;
    /// The soapbox without wheel colliders (its chassis then touches the ground).
    bool wheelColliders = true;
  };

  SettingsSave* settings = nullptr;
  VehicleBody body;
  Player* player = nullptr;
  WheelVehicle* wheels = nullptr;
  Car* car = nullptr;
  rj::GameObject* glider = nullptr;
  rj::GameObject* character = nullptr;
  rj::Animator* characterAnimator = nullptr;
  RampUpgrade* ramp = nullptr;
  JetpackUpgrade* jetpack = nullptr;
  rj::GameObject* rampEnd = nullptr;
  ScoreManager* score = nullptr;
  TutorialManager* tutorial = nullptr;
  rj::GameObject* ground = nullptr;

  void Build(rj::Scene& s, const Options& o) {
    settings = &s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
    s.CreateObject("GameManager").AddComponent<GameManager>();
    tutorial = &s.CreateObject("Tutorial").AddComponent<TutorialManager>();
    if (o.ground) ground = &MakeGround(s, o.groundTop);
    if (o.slabHeight > 0.0f) {
      rj::GameObject& slab = s.CreateObject("GroundSlab");
      slab.SetTag("Ground");
      slab.transform().SetPosition({0, o.groundTop + o.slabHeight / 2, 0});
      auto& box = slab.AddComponent<rj::BoxCollider>();
      box.SetSize({100, o.slabHeight, 300});
      box.SetIsTrigger(true);
    }

    rampEnd = &s.CreateObject("RampEnd");
    rampEnd->transform().SetPosition({0, 0, o.rampEndZ});
    rj::GameObject& reference = s.CreateObject("ScoreReference");
    reference.transform().SetPosition({0, 0, o.referenceZ});
    score = &s.CreateObject("Score").AddComponent<ScoreManager>();
    score->endRampPosition = reference.handle();

    rj::GameObject& upgrades = s.CreateObject("Upgrades");
    ramp = &upgrades.AddComponent<RampUpgrade>();
    jetpack = &upgrades.AddComponent<JetpackUpgrade>();
    UpgradesManager& manager = upgrades.AddComponent<UpgradesManager>();
    manager.rampUpgrade = rj::MakeHandle(ramp);
    manager.jetpackUpgrade = rj::MakeHandle(jetpack);

    body.Build(s, o.start, 0.0f, o.wheelColliders);
    rj::GameObject& visual = s.CreateObject("Body", &body.root->transform());
    glider = &s.CreateObject("Glider", &visual.transform());
    car = &visual.AddComponent<Car>();
    car->glider = glider->handle();
    character = &s.CreateObject("Rider", &body.root->transform());
    character->transform().SetLocalPosition({0, 0.8f, 0});
    characterAnimator = &character->AddComponent<rj::Animator>();
    body.root->AddComponent<CharSelector>().characters = {character->handle()};
    player = &body.root->AddComponent<Player>();
    player->car = rj::MakeHandle(car);
    player->rampDelimitationEnd = rampEnd->handle();
    if (o.wheelVehicle && o.wheelColliders) {
      wheels = &body.root->AddComponent<WheelVehicle>();
      wheels->driveWheel = {body.wheel(2), body.wheel(3)};
      wheels->turnWheel = {body.wheel(0), body.wheel(1)};
    }
    s.CreateObject("CarSelector").AddComponent<CarSelector>().cars = {body.root->handle()};
  }

  /// The round is running and the vehicle may roll.
  static void Run() {
    GameManager& game = GameManager::Instance();
    game.gameState = GameState::started;
    game.SetIsGoingDown(true);
  }
  /// Frees the vehicle along z (as the first running step does) and sets its velocity.
  void Launch(rj::Vector3 velocity) {
    body.rb->SetConstraints(rj::RigidbodyConstraints::FreezePositionX | rj::RigidbodyConstraints::FreezeRotationY |
                            rj::RigidbodyConstraints::FreezeRotationZ);
    body.rb->SetVelocity(velocity);
  }
  rj::Vector3 velocity() const { return body.rb->velocity(); }
  GameState state() const { return GameManager::Instance().gameState; }
};

}  // namespace round_test
