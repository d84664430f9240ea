#pragma once
// VantryStoreRate: the publisher SDK's store-rating prompt. A round counter
// and a few flags decide when its like window is shown; the like and rate
// windows are answered by buttons. Its state is kept in the file
// "/persistentDataPlayer.dat" of the persistent-data folder, read only by
// Load() (through SetRatingSystem) and written by every answer and, while the
// system is on, at quit. The component survives scene loads; the first one
// created is Instance() (a later copy stays alive but is not Instance()).

#include <cstdint>
#include <string>

#include "ads/persistent_data.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class VantryStoreRate : public rj::Component {
 public:
  /// Name of the state file, appended to the persistent-data folder.
  static constexpr const char* kFileName = "/persistentDataPlayer.dat";

  // The two windows (set up with the scene).
  rj::Handle<rj::GameObject> likeWindow;
  rj::Handle<rj::GameObject> rateWindow;
  /// Counter value at which the like window comes again while the player has not said they like the game.
  std::int32_t resendLikePopupLevel = 0;
  /// Counter value at which the counter is reset at quit for a player who
  /// likes the game and has neither rated nor declined.
  std::int32_t firstRatingLevel = 0;
  /// The same for a player who declined rating.
  std::int32_t followingRatingLevel = 0;
  /// Rounds counted since the last reset.
  std::int32_t ratingCounter = 0;
  /// The player answered yes in the like window.
  bool likePopup = false;
  /// The player answered no in the rate window.
  bool declinedRateGame = false;
  /// The like window has not been shown at counter 1 yet.
  bool isFirstSession = false;
  /// The player answered yes in the rate window.
  bool rateGame = false;
  /// The rating system is on: ShowRating() may show the like window, and the state is saved at quit.
  bool enabledSystem = false;

  /// The first component created, or null.
  static VantryStoreRate* Instance() { return instance_.Get(); }

  /// Turns the system on, loads the saved state, then sets the three levels.
  void SetRatingSystem(int x1, int x2, int x3);
  /// Shows the like window when it is due (counter 1 in the first session, or
  /// the resend level while the player has not said they like the game).
  void ShowRating();
  void ShowLikeWindow();
  /// Like window answers: remember the answer, reset the counter, hide, save.
  void YesLikeWindow();
  void NoLikeWindow();
  void ShowRateWindow();
  /// Rate window yes: rated; the system turns off for good. Saves.
  void YesRateWindow();
  /// Rate window no: declined; resets the counter. Saves.
  void NoRateWindow();
  /// One round counted (saturates at the largest counter value).
  void CountPlayedLevel();

  /// Writes the state file whole from the fields. Failures are logged.
  void Save();
  /// Copies the state file into the fields; without a file, saves the
  /// current fields. A damaged file is read as far as it is sound, logged,
  /// and written afresh.
  void Load();
  /// The state file's path ("" while the persistent-data folder is not set).
  static std::string DataFilePath();

  void Awake() override;
  /// Resets the counter when a level was reached, then saves (only while the system is on).
  void OnApplicationQuit() override;

 private:
  PersistentData ToRecord() const;
  void FromRecord(const PersistentData& data);
  static void Show(const rj::Handle<rj::GameObject>& window, bool shown);

  static inline rj::Handle<VantryStoreRate> instance_;
};
