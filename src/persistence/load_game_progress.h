#pragma once
// LoadGameProgress: reads the saved progress back into the scene's components
// when the round driver is created, and keeps the wall-clock time of the last
// visit, from which offline earnings are paid.

class LoadGameProgress {
 public:
  /// The error logged when the stored visit time cannot be read.
  static constexpr const char* IDLE_TIME_ERROR = "Exception while loading the IdleTime.";

  /// True once a progress save has happened ("gameSaved" is 1).
  static bool IsGameSaved();
  /// Sets the balance, the best score and the upgrade levels from the store
  /// (logged as "Progress loaded: ..." in the form of
  /// SaveGameProgress::ProgressText); does nothing before the first save.
  static void LoadSavedGame();
  /// Sets the three upgrade levels from their keys (0 when absent). A stored
  /// level outside 0 to UpgradeBase::kMaxLevel is logged as an error and reset,
  /// in the upgrade and in the store, to the last sound level that key held
  /// in this process (0 when none).
  static void LoadUpgrades();
  /// Test support: forgets the last sound levels.
  static void ResetLastSoundLevelsForTests();
  /// Stores now as the time of the last visit.
  static void UpdateOfflineTime();
  /// Seconds since the last visit: 0 below the minimum (the stored time is then
  /// kept, so short absences add up), otherwise the absence, capped at the
  /// maximum, with the stored time moved to now. 0 when nothing was stored yet
  /// (now is stored) or the stored text is unreadable (an error is logged).
  static float GetIdleTime();
  /// What GetIdleTime finds, without writing: the seconds to count and whether
  /// the visit time is to move to now.
  struct IdleCheck {
    float seconds = 0.0f;
    bool movesVisitTime = false;
  };
  static IdleCheck CheckIdleTime();
  /// Pays the time away at the offline earnings rate, once progress was ever
  /// saved. A payout put on offer leaves the visit time until it is collected
  /// (the panel then saves the cash and the visit time in one commit), and no
  /// second offer is made while one waits; without a payout the visit time
  /// moves as GetIdleTime moves it.
  static void CheckOfflineEarnings();
};
