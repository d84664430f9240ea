/*
 * Turns the upgrade level into a per-minute cash rate along a geometric curve whose ratio changes
 * after a set level. UpgradeBase::Awake calls SetupRemoveVariables, and the rate is zero before
 * that.
 */
#include "economy/offline_earnings_upgrade.h"

#include <cmath>

#include "analytics/analytics_manager.h"
#include "platform/math/mathf.h"
#include "tuning/dvr.h"

void OfflineEarningsUpgrade::SetupRemoveVariables() {
  // The cast through a 64-bit integer drops a fraction: 12.9 would become 12. The ratios below
  // keep theirs.
  baseUpgradeCost = static_cast<double>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_BASE_PRICE));
  upgradeMultiplier = DVR::OFFLINE_EARNINGS_UPGRADE_MULTIPLIER;
  linearPriceIncrementBylevel =
      static_cast<double>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_PRICE_LINEAR_FACTOR));
  baseAmountPerMin = static_cast<float>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_BASE_POWER));
  amountMultiplier = DVR::OFFLINE_EARNINGS_POWER_MULTIPLIER;
  levelToReduceMultiplier = DVR::OFFLINE_EARNINGS_LVL_TO_REDUCE_MULTIPLIER;
  multiplierAfterLevel = DVR::OFFLINE_EARNINGS_NEW_POWER_MULTIPLIER;
}

float OfflineEarningsUpgrade::AmountPerMin() const {
  const std::int32_t n = upgradeCount;
  const std::int64_t l = levelToReduceMultiplier;
  float a;
  // Base 10, ratio 1.2 up to level 2 and 1.1 after it: level 3 gives 10 x 1.44 x 1.1 = 15.84,
  // returned as 16 after the rounding at the end.
  if (n > l) {
    a = baseAmountPerMin * static_cast<float>(std::pow(amountMultiplier, static_cast<double>(l)));
    a = a * static_cast<float>(std::pow(multiplierAfterLevel, static_cast<double>(n - l)));
  } else {
    a = baseAmountPerMin * static_cast<float>(std::pow(amountMultiplier, n));
  }
  return rj::Mathf::Round(a);
}

void OfflineEarningsUpgrade::LogEvent(int level) {
  AnalyticsManager* analytics = AnalyticsManager::GetInstance();
  if (analytics == nullptr) return;
  analytics->LogOfflineUpgradeEvent(level);
  analytics->LogFirstButtonClicked("OfflineEarningsUpgrade");
}
