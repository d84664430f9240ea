/*
 * Copies a settings asset into a fresh GameSettings, key by key. Most reads pass the member's
 * current value as the fallback, so the defaults stay defined in the struct alone.
 */
#include "core/game_settings.h"

GameSettings GameSettings::FromAsset(const rj::SettingsAsset& asset, const TemplateLookup& lookup) {
  GameSettings s;
  s.isDebug = asset.GetBool("isDebug", s.isDebug);
  s.startOnBoarding = static_cast<OnboardingType>(asset.GetInt("startOnBoarding", 0));
  s.minGravitySlider = asset.GetFloat("minGravitySlider", s.minGravitySlider);
  s.maxGravitySlider = asset.GetFloat("maxGravitySlider", s.maxGravitySlider);
  s.minDragSlider = asset.GetFloat("minDragSlider", s.minDragSlider);
  s.maxDragSlider = asset.GetFloat("maxDragSlider", s.maxDragSlider);
  // A name is never skipped: without a lookup function it still adds an empty template. Trails are
  // found by position, so dropping the second name would make trail 3 show up as trail 2.
  for (const std::string& name : asset.GetStringArray("particleList")) {
    s.particleList.push_back(lookup ? lookup(name) : rj::ObjectTemplate{});
  }
  s.levelList = asset.GetStringArray("levelList");
  s.firstRandomUnlockPrice = asset.GetInt("firstRandomUnlockPrice", s.firstRandomUnlockPrice);
  s.priceIncreaseByUnlock = asset.GetInt("priceIncreaseByUnlock", s.priceIncreaseByUnlock);
  s.randomBlinkSpeed = asset.GetFloat("randomBlinkSpeed", s.randomBlinkSpeed);
  s.randomRoulleteSpeed = asset.GetFloat("randomRoulleteSpeed", s.randomRoulleteSpeed);
  s.randomRoulleteAcceleration = asset.GetFloat("randomRoulleteAcceleration", s.randomRoulleteAcceleration);
  // The key's spelling has to match the asset letter for letter; a key that is not found quietly
  // leaves the default of 0.
  s.randomRoulleteDurantion = asset.GetFloat("randomRoulleteDurantion", s.randomRoulleteDurantion);
  s.randomMinSpeed = asset.GetFloat("randomMinSpeed", s.randomMinSpeed);
  s.rewardVideoPerUnlock = asset.GetInt("rewardVideoPerUnlock", s.rewardVideoPerUnlock);
  s.firstUpgradePrice = asset.GetFloat("firstUpgradePrice", s.firstUpgradePrice);
  s.rampPerfectValue = asset.GetFloat("rampPerfectValue", s.rampPerfectValue);
  s.rampGreatValue = asset.GetFloat("rampGreatValue", s.rampGreatValue);
  s.rampOKValue = asset.GetFloat("rampOKValue", s.rampOKValue);
  return s;
}
