#pragma once
// CustomizationManager: the scene's record of hand-set tuning values. No logic;
// fields without a default here are set by the scene.

#include "core/scene_singleton.h"
#include "platform/math/vector.h"
#include "platform/sdk/haptics.h"

class CustomizationManager : public SceneSingleton<CustomizationManager> {
 public:
  /// Forced vibration when a round starts.
  rj::HapticTypes TapToStartVibration = rj::HapticTypes::None;
  /// Forced vibration on the first ground contact past the ramp.
  rj::HapticTypes LandingVibration = rj::HapticTypes::None;
  /// Non-forced vibration in every physics step in which the jetpack burns.
  rj::HapticTypes BoostVibration = rj::HapticTypes::None;
  /// Throttle window (s) started by every vibration that plays.
  float waitTimeBetweenBoostVibrations = 0.0f;
  /// World units per metre of score.
  float unitsPerMetre = 1.0f;
  /// How far ahead of the vehicle the floating score is placed (world units).
  float scoreDistanceFromCar = 0.0f;
  /// Landing camera shake: amplitude gain, frequency gain, duration (s).
  float cameraShakeAmplitude = 0.0f;
  float cameraShakeFrequency = 0.0f;
  float cameraShakeDuration = 0.0f;
  /// Colour of an upgrade button that cannot be bought.
  rj::Color disabledUpgradeMenuColor = rj::Color::gray();
  /// Speed of the upgrade buttons' purchase bounce.
  float ButtomAnimationSpeed = 1.0f;
  /// With allowBoostOnRamp: distance past the vehicle's start after which the jetpack may be used.
  float distanceUntilBoost = 0.0f;
  /// Chooses the jetpack-ready test.
  bool allowBoostOnRamp = false;
  /// Tutorial timeout (s).
  float tutorialTimeout = 0.0f;
  /// Ground braking, in speed units per second.
  float groundBreakForce = 10.0f;
  /// Push on the thrown character, and its length (s).
  rj::Vector3 ragdollForce = {0.0f, 800.0f, 2000.0f};
  float ragdollForceDuration = 4.0f;
};
