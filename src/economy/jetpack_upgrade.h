#pragma once
// JetpackUpgrade: the jetpack's thrust power and burn duration.

#include <cstdint>

#include "economy/upgrade_base.h"

class JetpackUpgrade : public UpgradeBase {
 public:
  /// How the vehicle applies the jetpack's upward force (read by the vehicle).
  enum class UpForceState : std::int32_t { DEV = 0, ENABLED = 1, DISABLED = 2 };

  /// Burn duration at level 0, in the vehicle's fuel units.
  double baseDuration = 0.0;
  /// Duration ratio per level up to levelToReduceDurationMultiplier.
  double durationMultiplier = 0.0;
  /// Last level that uses durationMultiplier; later levels use durationMultiplierAfterLevel.
  std::int64_t levelToReduceDurationMultiplier = 0;
  double durationMultiplierAfterLevel = 0.0;
  /// Cap on the duration (set with the scene).
  float maxDuration = 0.0f;
  /// Duration added per level.
  double linearDuratonIncrementByLevel = 0.0;
  /// Thrust at level 0.
  double basePower = 0.0;
  /// Thrust ratio per level (no break level).
  double powerMultiplier = 0.0;
  /// Thrust added per level.
  double linearPowerIncrementByLevel = 0.0;
  /// Set with the scene; read by the vehicle.
  UpForceState upForce = UpForceState::DEV;
  /// Share of the thrust pushed upwards (read by the vehicle).
  float upForcePercent = 0.5f;

  ::UpgradeType UpgradeType() const override { return ::UpgradeType::Jetpack; }
  void LogEvent(int level) override;
  void SetupRemoveVariables() override;

  /// Thrust for the current level (double precision, not rounded, no cap).
  double JetpackPower() const;
  /// Burn duration for the current level, never above maxDuration.
  double JetpackDuration() const;
};
