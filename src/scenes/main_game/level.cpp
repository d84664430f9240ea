/*
 * Copies the constants of kLevel and the sky palette to where the running game reads them. Sky and
 * fog go into static render settings, so that step needs no scene, while the tuning values and
 * upgrades become components on newly created objects. The three builders share only those
 * constants.
 */
#include "scenes/main_game/level.h"

#include "core/customization_manager.h"
#include "economy/currency_manager.h"
#include "economy/offline_earnings_upgrade.h"
#include "economy/ramp_upgrade.h"
#include "economy/upgrades_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene.h"
#include "platform/render/render_settings.h"
#include "platform/sdk/haptics.h"

namespace main_game {

void SetSkyAndFog() {
  rj::RenderSettings::skyboxTopColor = kSkyTop;
  rj::RenderSettings::skyboxBottomColor = kSkyBottom;
  rj::RenderSettings::fog = true;
  // Fog takes the skybox's bottom colour, so distant ground fades into the horizon; a different
  // colour here would show as a band where they meet.
  rj::RenderSettings::fogColor = kSkyBottom;
  rj::RenderSettings::fogDensity = 0.0025f;
}

void BuildCustomization(rj::Scene& scene) {
  auto& custom = scene.CreateObject("CustomizationManager").AddComponent<CustomizationManager>();
  custom.TapToStartVibration = rj::HapticTypes::MediumImpact;
  custom.LandingVibration = rj::HapticTypes::HeavyImpact;
  custom.BoostVibration = rj::HapticTypes::LightImpact;
  custom.waitTimeBetweenBoostVibrations = kLevel.waitTimeBetweenBoostVibrations;
  custom.unitsPerMetre = kLevel.unitsPerMetre;
  custom.scoreDistanceFromCar = kLevel.scoreDistanceFromCar;
  custom.cameraShakeAmplitude = kLevel.cameraShakeAmplitude;
  custom.cameraShakeFrequency = kLevel.cameraShakeFrequency;
  custom.cameraShakeDuration = kLevel.cameraShakeDuration;
  custom.distanceUntilBoost = kLevel.distanceUntilBoost;
  custom.allowBoostOnRamp = kLevel.allowBoostOnRamp;
  custom.tutorialTimeout = kLevel.tutorialTimeout;
  custom.ButtomAnimationSpeed = kLevel.buttonAnimationSpeed;
}

void BuildUpgrades(rj::Scene& scene) {
  rj::GameObject& upgradesObject = scene.CreateObject("Upgrades");
  auto& ramp = upgradesObject.AddComponent<RampUpgrade>();
  // At 0.25 a level, level 500 gives 125 m, which takes a start at z = -145 no further back than
  // -270, with the ramp's top at -400.
  ramp.moveBackPerLevel = kLevel.moveBackPerLevel;
  auto& jetpack = upgradesObject.AddComponent<JetpackUpgrade>();
  jetpack.maxDuration = kLevel.jetpackMaxDuration;
  jetpack.upForce = kLevel.jetpackUpForce;
  auto& offline = upgradesObject.AddComponent<OfflineEarningsUpgrade>();
  auto& upgrades = upgradesObject.AddComponent<UpgradesManager>();
  // These references were taken before later AddComponent calls on the same object, so components
  // must keep their addresses as others are added.
  upgrades.rampUpgrade = rj::MakeHandle(&ramp);
  upgrades.jetpackUpgrade = rj::MakeHandle(&jetpack);
  upgrades.offlineEarningsUpgrade = rj::MakeHandle(&offline);
  scene.CreateObject("CurrencyManager").AddComponent<CurrencyManager>();
}

}  // namespace main_game
