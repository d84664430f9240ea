/*
 * Works out thrust and burn duration from upgradeCount and tuning values copied out of DVR.
 * SetupRemoveVariables has to run before either formula, since the fields it fills start at zero.
 * Both formulas add a per-level linear part to a geometric one.
 */
#include "economy/jetpack_upgrade.h"

#include <cmath>

#include "analytics/analytics_manager.h"
#include "tuning/dvr.h"

void JetpackUpgrade::SetupRemoveVariables() {
  // The integer cast drops any fraction a tuning value carries: 12.7 would become 12.
  baseUpgradeCost = static_cast<double>(static_cast<std::int64_t>(DVR::JETPACK_BASE_PRICE));
  upgradeMultiplier = DVR::JETPACK_UPGRADE_MULTIPLIER;
  linearPriceIncrementBylevel = static_cast<double>(static_cast<std::int64_t>(DVR::JETPACK_PRICE_LINEAR_FACTOR));
  baseDuration = static_cast<double>(static_cast<std::int64_t>(DVR::JETPACK_BASE_POWER_2));
  durationMultiplier = DVR::JETPACK_POWER_MULTIPLIER_2;
  levelToReduceDurationMultiplier = DVR::JETPACK_LVL_TO_REDUCE_MULTIPLIER_2;
  durationMultiplierAfterLevel = DVR::JETPACK_NEW_POWER_MULTIPLIER_2;
  linearDuratonIncrementByLevel = DVR::JETPACK_LINEAR_FACTOR_2;
  basePower = static_cast<double>(static_cast<std::int64_t>(DVR::JETPACK_BASE_POWER));
  powerMultiplier = DVR::JETPACK_POWER_MULTIPLIER;
  linearPowerIncrementByLevel = static_cast<double>(static_cast<std::int64_t>(DVR::JETPACK_LINEAR_FACTOR));
}

double JetpackUpgrade::JetpackPower() const {
  const std::int32_t n = upgradeCount;
  // The ratio's power is rounded to single precision first, as the thrust was tuned with.
  const float ratio = static_cast<float>(std::pow(powerMultiplier, n));
  // With base 100, ratio 1.1 and 2 per level, level 2 gives about 121 + 4 = 125.
  return basePower * static_cast<double>(ratio) + linearPowerIncrementByLevel * n;
}

double JetpackUpgrade::JetpackDuration() const {
  const std::int32_t n = upgradeCount;
  const std::int64_t l = levelToReduceDurationMultiplier;
  double d;
  // With the break at level 3, level 5 takes three steps of the first ratio and two of the second;
  // level 3 itself still uses the first ratio alone.
  if (n > l) {
    const float before = static_cast<float>(std::pow(durationMultiplier, static_cast<double>(l)));
    const float after = static_cast<float>(std::pow(durationMultiplierAfterLevel, static_cast<double>(n - l)));
    d = baseDuration * static_cast<double>(before) * static_cast<double>(after);
  } else {
    // This branch keeps the power in double precision.
    d = baseDuration * std::pow(durationMultiplier, n);
  }
  d = d + linearDuratonIncrementByLevel * n;
  // The cap comes last, so it also limits the linear part.
  if (d > maxDuration) return maxDuration;
  return d;
}

void JetpackUpgrade::LogEvent(int level) {
  AnalyticsManager* analytics = AnalyticsManager::GetInstance();
  if (analytics == nullptr) return;
  analytics->LogBoostUpgradeEvent(level);
  analytics->LogFirstButtonClicked("JetpackUpgrade");
}
