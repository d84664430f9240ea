#pragma once
// OfflineEarningsUpgrade: cash paid per minute while the game is closed.

#include <cstdint>

#include "economy/upgrade_base.h"

class OfflineEarningsUpgrade : public UpgradeBase {
 public:
  /// Cash per minute at level 0.
  float baseAmountPerMin = 0.0f;
  /// Rate ratio per level up to levelToReduceMultiplier.
  double amountMultiplier = 0.0;
  /// Last level that uses amountMultiplier; later levels use multiplierAfterLevel.
  std::int64_t levelToReduceMultiplier = 0;
  double multiplierAfterLevel = 0.0;

  ::UpgradeType UpgradeType() const override { return ::UpgradeType::OfflineEarnings; }
  void LogEvent(int level) override;
  void SetupRemoveVariables() override;

  /// Cash per minute of absence for the current level, a whole number (halves to even).
  float AmountPerMin() const;
};
