#pragma once
// UpgradeBase: one buyable upgrade. It holds a level counter and turns it into
// the price of the next level; subclasses turn it into their power values.
// Every curve coefficient is a tuning variable copied into the component when
// it is created, so a value fetched later takes effect at the next scene load.

#include <cstdint>

#include "economy/upgrade_type.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class UpgradeUI;

class UpgradeBase : public rj::Component {
 public:
  /// The highest level an upgrade reaches. With the built-in tuning, every
  /// price and power from level 0 to this one is a finite float (the steepest
  /// curve, the offline price at ratio 1.1, stays below 1e25), and no
  /// arithmetic on a level can overflow. A stored or given level outside 0 to
  /// this value is refused.
  static constexpr std::int32_t kMaxLevel = 500;
  /// Whether `level` is one an upgrade can have.
  static constexpr bool IsValidLevel(std::int64_t level) { return level >= 0 && level <= kMaxLevel; }

  /// Price coefficient at level 0 of the curve.
  double baseUpgradeCost = 0.0;
  /// Price ratio per level.
  double upgradeMultiplier = 0.0;
  /// The level: the number of times bought (0 = never). Set by the progress
  /// load; only grows, up to kMaxLevel.
  std::int32_t upgradeCount = 0;
  /// The upgrade's button on the same object.
  rj::Handle<UpgradeUI> upgradeUI;
  /// Price added per level.
  double linearPriceIncrementBylevel = 0.0;
  /// The next level is offered for a rewarded video instead of cash.
  bool freeForRV = false;

  /// The kind of this upgrade (None for the base).
  virtual ::UpgradeType UpgradeType() const { return ::UpgradeType::None; }
  /// Reports a purchase that reached `level` to analytics.
  virtual void LogEvent(int level) = 0;
  /// Copies the current tuning values into the curve fields.
  virtual void SetupRemoveVariables() = 0;

  /// Price of the next level, in cash: the first level costs the game settings'
  /// firstUpgradePrice; later ones follow the geometric curve plus the linear
  /// addend, rounded to a whole number with halves to even.
  float UpgradeCost() const;

  /// Buys the next level: through the main menu's rewarded video while the
  /// offer stands and a video is available, otherwise for cash when affordable.
  void BuyUpgrade();
  /// Raises the level by one without paying, reports it and refreshes the
  /// button; at kMaxLevel nothing happens.
  void IncreaseUpgradeLevel();
  /// Grants the free level after a rewarded video, if this upgrade carried the offer.
  void OnRewardedVideoCompleted();

  bool FreeForRv() const { return freeForRV; }
  /// Sets the offer flag and refreshes the button.
  void SetFreeForRv(bool value);

  /// Clears the offer, finds the button and copies the tuning values.
  void Awake() override;
};
