#pragma once
// RampUpgrade: how fast the vehicle leaves the ramp and how far the slingshot
// pulls it back.

#include <cstdint>

#include "economy/upgrade_base.h"

class RampUpgrade : public UpgradeBase {
 public:
  /// Ramp speed at level 0.
  float baseSpeed = 0.0f;
  /// Speed ratio per level up to levelToReduceSpeedMultiplier.
  double speedMultiplier = 0.0;
  /// Last level that uses speedMultiplier; later levels use speedMultiplierAfterLevel.
  std::int64_t levelToReduceSpeedMultiplier = 0;
  double speedMultiplierAfterLevel = 0.0;
  /// Speed added per level.
  float linearIncrement = 0.0f;
  /// Extra gravity factor the vehicle applies on the ramp (read by the vehicle).
  float gravityAmplifier = 4.0f;
  /// Slingshot pull-back per level, in world units (set with the scene).
  float moveBackPerLevel = 0.0f;

  ::UpgradeType UpgradeType() const override { return ::UpgradeType::RampSpeed; }
  void LogEvent(int level) override;
  void SetupRemoveVariables() override;

  /// Speed at the ramp's end for the current level (single precision, not rounded).
  float RampSpeed() const;
  /// Slingshot pull-back for the current level, in world units.
  float MoveBackDistance() const { return moveBackPerLevel * static_cast<float>(upgradeCount); }
};
