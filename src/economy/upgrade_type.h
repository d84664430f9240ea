#pragma once
// The kinds of upgrade the player can buy.

#include <cstdint>

/// Kind of an upgrade component; `None` is the answer of the abstract base.
enum class UpgradeType : std::int32_t { None = 0, RampSpeed = 1, Jetpack = 2, OfflineEarnings = 3 };
