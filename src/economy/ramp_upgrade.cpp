/*
 * Computes the ramp speed as a two-stage geometric curve plus a fixed gain per level. The
 * coefficients arrive through SetupRemoveVariables, which UpgradeBase::Awake calls; the level
 * itself lives in the base class.
 */
#include "economy/ramp_upgrade.h"

#include <cmath>

#include "analytics/analytics_manager.h"
#include "tuning/dvr.h"

void RampUpgrade::SetupRemoveVariables() {
  baseUpgradeCost = static_cast<double>(static_cast<std::int64_t>(DVR::RAMP_BASE_PRICE));
  upgradeMultiplier = DVR::RAMP_UPGRADE_MULTIPLIER;
  linearPriceIncrementBylevel = static_cast<double>(static_cast<std::int64_t>(DVR::RAMP_PRICE_LINEAR_FACTOR));
  baseSpeed = static_cast<float>(static_cast<std::int64_t>(DVR::RAMP_BASE_POWER));
  speedMultiplier = DVR::RAMP_POWER_MULTIPLIER;
  levelToReduceSpeedMultiplier = DVR::RAMP_LVL_TO_REDUCE_MULTIPLIER;
  speedMultiplierAfterLevel = DVR::RAMP_NEW_POWER_MULTIPLIER;
  linearIncrement = static_cast<float>(static_cast<std::int64_t>(DVR::RAMP_LINEAR_FACTOR));
}

float RampUpgrade::RampSpeed() const {
  const std::int32_t n = upgradeCount;
  const std::int64_t l = levelToReduceSpeedMultiplier;
  float s;
  // Beyond level l the first ratio stays at its power of l and the second takes over from there.
  // With base 20, ratios 1.5 and 1.2 and l = 2, level 3 gives 20 x 2.25 x 1.2 = 54.
  if (n > l) {
    s = baseSpeed * static_cast<float>(std::pow(speedMultiplier, static_cast<double>(l)));
    s = s * static_cast<float>(std::pow(speedMultiplierAfterLevel, static_cast<double>(n - l)));
  } else {
    s = baseSpeed * static_cast<float>(std::pow(speedMultiplier, n));
  }
  // The linear part counts from level 0, not from the change of ratio: an increment of 2 at level
  // 3 adds 6.
  return s + linearIncrement * static_cast<float>(n);
}

void RampUpgrade::LogEvent(int level) {
  AnalyticsManager* analytics = AnalyticsManager::GetInstance();
  if (analytics == nullptr) return;
  analytics->LogRampUpgradeEvent(level);
  analytics->LogFirstButtonClicked("RampUpgrade");
}
