#pragma once
// SaveGameProgress: writes the player's progress (cash, best distance, the
// three upgrade levels) to the preference store at the game's save points.

#include <string>
#include <string_view>

class SaveGameProgress {
 public:
  // Progress keys.
  static constexpr std::string_view CURRENCY_KEY = "currency_v3";
  static constexpr std::string_view BESTSCORE_KEY = "bestScore_v3";
  static constexpr std::string_view RAMPSPEED_UPGRADECOUNT_KEY = "rampSpeed_upgradeCount_v3";
  static constexpr std::string_view JETPACK_UPGRADECOUNT_KEY = "jetpack_upgradeCount_v3";
  static constexpr std::string_view OFFLINEEARNINGS_UPGRADECOUNT_KEY = "offlineEarnings_upgradeCount_v3";
  /// 1 once any progress save has happened.
  static constexpr std::string_view GAMESAVED_KEY = "gameSaved";
  /// Time of the last visit: the 64-bit binary date-time form as decimal text.
  static constexpr std::string_view SAVEDATETIME_KEY = "saveDateTime";

  /// Writes the balance, the best score, the upgrade levels, then "gameSaved" = 1,
  /// all in one commit, then checkpoints the store; logs "Progress saved: "
  /// followed by ProgressText.
  static void Save();
  /// The progress as one log text: "cash C, best B, levels R/J/O" with the
  /// scene's current levels (an upgrade missing from the scene shows as -).
  static std::string ProgressText(float cash, float best);
  /// Writes the ramp, jetpack and offline earnings levels, in that order.
  static void SaveUpgrades();
};
