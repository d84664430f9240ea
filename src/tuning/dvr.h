#pragma once
// The game's table of remotely tuned values: 46 dynamic variables, each read
// through a static member of DVR (member GRAVITY holds the variable named
// F_GRAVITY). The declared type, not the name's prefix, decides which registry
// a name lives in. All variables are constructed together, in table order, the
// first time any member is read or DVR::ConstructAll() runs.
//
//   int64_t gravity = DVR::GRAVITY;   // the current value
//   double drag = DVR::DRAG;

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tuning/dynamic_variable.h"

// The valid ranges of the table's variables. Levels and counts are never
// negative; prices, price steps, powers and durations are at least 0;
// multipliers and gravity are above 0; drag is at least 0; every double is
// finite. Values read as 32-bit (the rating rounds, the starting item ids)
// also fit in 32 bits.
namespace dvr_range {
inline constexpr DynamicRange<int64_t> kAnyInteger{};
inline constexpr DynamicRange<int64_t> kNonNegativeCount{0};
inline constexpr DynamicRange<int64_t> kPositiveCount{1};
inline constexpr DynamicRange<int64_t> kNonNegativeInt32{0, INT32_MAX};
inline const DynamicRange<double> kNonNegativeReal{0.0};
inline const DynamicRange<double> kPositiveReal{0.0, std::numeric_limits<double>::max(), true};
}  // namespace dvr_range

// (value type, DVR member, variable name, compiled-in default, valid range), in table order.
#define DVR_VARIABLES(X) \
  X(int64_t, GRAVITY, "F_GRAVITY", 60, dvr_range::kPositiveCount) \
  X(double, DRAG, "F_DRAG", 0.15, dvr_range::kNonNegativeReal) \
  X(int64_t, RAMP_BASE_PRICE, "I_RAMP_BASE_PRICE", 600, dvr_range::kNonNegativeCount) \
  X(double, RAMP_UPGRADE_MULTIPLIER, "F_RAMP_UPGRADE_MULTIPLIER", 1.08, dvr_range::kPositiveReal) \
  X(int64_t, RAMP_PRICE_LINEAR_FACTOR, "F_RAMP_PRICE_LINEAR_FACTOR", 32, dvr_range::kNonNegativeCount) \
  X(int64_t, RAMP_BASE_POWER, "F_RAMP_BASE_POWER", 50, dvr_range::kNonNegativeCount) \
  X(double, RAMP_POWER_MULTIPLIER, "F_RAMP_POWER_MULTIPLIER", 1.1, dvr_range::kPositiveReal) \
  X(int64_t, RAMP_LVL_TO_REDUCE_MULTIPLIER, "I_RAMP_LVL_TO_REDUCE_MULTIPLIER", 20, dvr_range::kNonNegativeCount) \
  X(double, RAMP_NEW_POWER_MULTIPLIER, "F_RAMP_NEW_POWER_MULTIPLIER", 1.05, dvr_range::kPositiveReal) \
  X(int64_t, RAMP_LINEAR_FACTOR, "F_RAMP_LINEAR_FACTOR", 20, dvr_range::kNonNegativeCount) \
  X(int64_t, JETPACK_BASE_PRICE, "I_JETPACK_BASE_PRICE", 800, dvr_range::kNonNegativeCount) \
  X(double, JETPACK_UPGRADE_MULTIPLIER, "F_JETPACK_UPGRADE_MULTIPLIER", 1.08, dvr_range::kPositiveReal) \
  X(int64_t, JETPACK_PRICE_LINEAR_FACTOR, "F_JETPACK_PRICE_LINEAR_FACTOR", 32, dvr_range::kNonNegativeCount) \
  X(int64_t, JETPACK_BASE_POWER, "F_JETPACK_BASE_POWER", 3000, dvr_range::kNonNegativeCount) \
  X(double, JETPACK_POWER_MULTIPLIER, "F_JETPACK_POWER_MULTIPLIER", 1.02, dvr_range::kPositiveReal) \
  X(int64_t, JETPACK_LINEAR_FACTOR, "F_JETPACK_LINEAR_FACTOR", 500, dvr_range::kNonNegativeCount) \
  X(int64_t, JETPACK_BASE_POWER_2, "F_JETPACK_BASE_POWER_2", 1, dvr_range::kNonNegativeCount) \
  X(double, JETPACK_POWER_MULTIPLIER_2, "F_JETPACK_POWER_MULTIPLIER_2", 1.01, dvr_range::kPositiveReal) \
  X(int64_t, JETPACK_LVL_TO_REDUCE_MULTIPLIER_2, "I_JETPACK_LVL_TO_REDUCE_MULTIPLIER_2", 50, dvr_range::kNonNegativeCount) \
  X(double, JETPACK_NEW_POWER_MULTIPLIER_2, "F_JETPACK_NEW_POWER_MULTIPLIER_2", 1.005, dvr_range::kPositiveReal) \
  X(double, JETPACK_LINEAR_FACTOR_2, "F_JETPACK_LINEAR_FACTOR_2", 0.15, dvr_range::kNonNegativeReal) \
  X(int64_t, JETPACK_LVL_TO_REDUCE_MULTIPLIER, "I_JETPACK_LVL_TO_REDUCE_MULTIPLIER", 0, dvr_range::kNonNegativeCount) \
  X(double, JETPACK_NEW_POWER_MULTIPLIER, "F_JETPACK_NEW_POWER_MULTIPLIER", 1.02, dvr_range::kPositiveReal) \
  X(int64_t, OFFLINE_EARNINGS_BASE_PRICE, "I_OFFLINE_EARNINGS_BASE_PRICE", 2000, dvr_range::kNonNegativeCount) \
  X(double, OFFLINE_EARNINGS_UPGRADE_MULTIPLIER, "F_OFFLINE_EARNINGS_UPGRADE_MULTIPLIER", 1.1, dvr_range::kPositiveReal) \
  X(int64_t, OFFLINE_EARNINGS_PRICE_LINEAR_FACTOR, "F_OFFLINE_EARNINGS_PRICE_LINEAR_FACTOR", 0, dvr_range::kNonNegativeCount) \
  X(int64_t, OFFLINE_EARNINGS_BASE_POWER, "F_OFFLINE_EARNINGS_BASE_POWER", 20, dvr_range::kNonNegativeCount) \
  X(double, OFFLINE_EARNINGS_POWER_MULTIPLIER, "F_OFFLINE_EARNINGS_POWER_MULTIPLIER", 1.05, dvr_range::kPositiveReal) \
  X(int64_t, OFFLINE_EARNINGS_LVL_TO_REDUCE_MULTIPLIER, "I_OFFLINE_EARNINGS_LVL_TO_REDUCE_MULTIPLIER", 30, dvr_range::kNonNegativeCount) \
  X(double, OFFLINE_EARNINGS_NEW_POWER_MULTIPLIER, "F_OFFLINE_EARNINGS_NEW_POWER_MULTIPLIER", 1.02, dvr_range::kPositiveReal) \
  X(int64_t, OFFLINE_EARNINGS_LINEAR_FACTOR, "F_OFFLINE_EARNINGS_LINEAR_FACTOR", 0, dvr_range::kNonNegativeCount) \
  X(int64_t, OFFLINE_EARNINGS_MIN_DELTA_TIME, "I_OFFLINE_EARNINGS_MIN_DELTA_TIME", 300, dvr_range::kNonNegativeCount) \
  X(int64_t, OFFLINE_EARNINGS_MAX_DELTA_TIME, "I_OFFLINE_EARNINGS_MAX_DELTA_TIME", 10800, dvr_range::kNonNegativeCount) \
  X(int64_t, DISTANCE_TO_MONEY_MULTIPLIER, "F_DISTANCE_TO_MONEY_MULTIPLIER", 10, dvr_range::kPositiveCount) \
  X(int64_t, FIRST_AD_JUMPS, "I_FIRST_AD_JUMPS", 4, dvr_range::kNonNegativeCount) \
  X(int64_t, FIRST_AD_SECONDS, "I_FIRST_AD_SECONDS", 40, dvr_range::kNonNegativeCount) \
  X(int64_t, AD_FREQUENCY_JUMPS, "I_AD_FREQUENCY_JUMPS", 3, dvr_range::kNonNegativeCount) \
  X(int64_t, AD_FREQUENCY_SECONDS, "I_AD_FREQUENCY_SECONDS", 30, dvr_range::kNonNegativeCount) \
  X(int64_t, FREE_UPGRADE_REWARDED_VIDEO_JUMPS, "I_FREE_UPGRADE_REWARDED_VIDEO_JUMPS", 2, dvr_range::kNonNegativeCount) \
  X(int64_t, FREE_UPGRADE_REWARDED_VIDEO_SECONDS, "I_FREE_UPGRADE_REWARDED_VIDEO_SECONDS", 20, dvr_range::kNonNegativeCount) \
  X(int64_t, RATING_POPUP_FIRST_TIME, "I_RATING_POPUP_FIRST_TIME", 2, dvr_range::kNonNegativeInt32) \
  X(int64_t, RATING_POPUP_NOT_ENJOYING_DELTA, "I_RATING_POPUP_NOT_ENJOYING_DELTA", 6, dvr_range::kNonNegativeInt32) \
  X(int64_t, BASE_CAR_SKIN, "I_BASE_CAR_SKIN", 0, dvr_range::kNonNegativeInt32) \
  X(int64_t, BASE_CHARACTER_SKIN, "I_BASE_CHARACTER_SKIN", 0, dvr_range::kNonNegativeInt32) \
  X(int64_t, BASE_TRAIL_SKIN, "I_BASE_TRAIL_SKIN", 0, dvr_range::kNonNegativeInt32) \
  X(int64_t, CAMERA, "I_CAMERA", 1, dvr_range::kAnyInteger)

/// The variables themselves. Members are declared, and so constructed and
/// registered, in table order.
struct DvrVariables {
#define DVR_DECLARE_VARIABLE(type, member, name, value, range) DynamicVariable<type> member{name, value, range};
  DVR_VARIABLES(DVR_DECLARE_VARIABLE)
#undef DVR_DECLARE_VARIABLE
};

/// A static handle on one variable of the table; reading it constructs the
/// table if needed. Converts to the value like the variable itself.
template <typename T, DynamicVariable<T> DvrVariables::*Member>
class DvrMember {
 public:
  using ValueType = T;

  /// The current value.
  operator T() const { return Variable(); }
  /// The variable (owned by the table, alive until the process ends).
  DynamicVariable<T>& Variable() const;
  /// The variable's name, such as "F_GRAVITY".
  const std::string& Key() const { return Variable().Key(); }
  /// The value's text form.
  std::string ToString() const { return Variable().ToString(); }
};

/// The tuning table.
class DVR {
 public:
  /// The name under which the launch sequence finds this table.
  static constexpr std::string_view NAME = "DVR";

#define DVR_DECLARE_MEMBER(type, member, name, value, range) \
  static constexpr DvrMember<type, &DvrVariables::member> member{};
  DVR_VARIABLES(DVR_DECLARE_MEMBER)
#undef DVR_DECLARE_MEMBER

  /// Number of variables in the table.
  static constexpr int COUNT = 46;

  /// The table, constructed on first use.
  static DvrVariables& Variables();
  /// Constructs all variables now if that has not happened yet.
  static void ConstructAll() { Variables(); }
  /// Whether the variables have been constructed.
  static bool IsConstructed();

  /// Test support: destroys the table and empties every dynamic-variable
  /// registry, so the next use constructs the table afresh from its defaults.
  static void ResetForTests();
};

template <typename T, DynamicVariable<T> DvrVariables::*Member>
DynamicVariable<T>& DvrMember<T, Member>::Variable() const {
  return DVR::Variables().*Member;
}
