#pragma once
// GameSettings: the game-wide settings record, read from the "GameSettings"
// settings asset. Every value is content set in the asset, none by code.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/onboarding_type.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/settings_asset.h"

struct GameSettings {
  /// Debug build: developer menu, frame-rate display, ad controller debug.
  bool isDebug = false;
  /// Onboarding variant of a fresh install.
  OnboardingType startOnBoarding = OnboardingType::DEFAULT;
  /// Ranges of the developer gravity and drag sliders.
  float minGravitySlider = 0.0f, maxGravitySlider = 0.0f;
  float minDragSlider = 0.0f, maxDragSlider = 0.0f;
  /// Particle trail templates; trail n of the garage (n >= 1) is entry n - 1.
  /// An entry may be empty (a name no template answers to).
  std::vector<rj::ObjectTemplate> particleList;
  /// Scene names the developer menu can load.
  std::vector<std::string> levelList;
  /// Garage random-unlock prices.
  int firstRandomUnlockPrice = 0, priceIncreaseByUnlock = 0;
  /// Garage roulette animation.
  float randomBlinkSpeed = 0.0f, randomRoulleteSpeed = 0.0f, randomRoulleteAcceleration = 0.0f,
        randomRoulleteDurantion = 0.0f, randomMinSpeed = 0.0f;
  /// Videos needed for a video unlock.
  int rewardVideoPerUnlock = 0;
  /// Price of every upgrade's first level.
  float firstUpgradePrice = 0.0f;
  /// Ramp push factors of the headlight grades.
  float rampPerfectValue = 0.0f, rampGreatValue = 0.0f, rampOKValue = 0.0f;

  /// Finds an object template by the name the asset uses for it.
  using TemplateLookup = std::function<rj::ObjectTemplate(std::string_view name)>;

  /// Reads the record from a settings asset; `particleList` holds template
  /// names that `lookup` turns into templates. Missing keys keep the defaults.
  static GameSettings FromAsset(const rj::SettingsAsset& asset, const TemplateLookup& lookup);
};
