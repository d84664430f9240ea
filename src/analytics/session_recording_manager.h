#pragma once
// SessionRecordingManager: records a new player's first rounds with the
// session-recording SDK. Recording starts when the component is created, if a
// project key is set and fewer rounds than endRecordingRound were played, and
// stops at the end of the round that reaches that number. While it records,
// named events mark the start and end of the first four jumps and every
// upgrade purchase. One live instance; the component lives with its scene, so
// every newly loaded game scene asks for the recording again.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

/// The moments marked in a recording.
enum class LogType : std::int32_t {
  FirstJumpStart = 0,
  FirstJumpEnd = 1,
  SecondJumpStart = 2,
  SecondJumpEnd = 3,
  ThirdJumpStart = 4,
  ThirdJumpEnd = 5,
  FourthJumpStart = 6,
  FourthJumpEnd = 7,
  FirstUpgradePurchase = 8,
  UpgradePurchase = 9,
};

/// The value's name ("FirstJumpStart"); "" outside the enumeration.
std::string_view LogTypeName(LogType type);
/// The text the recording gets ("First Jump Start"); "" outside the enumeration.
std::string_view LogTypeEventText(LogType type);

class SessionRecordingManager : public rj::Component {
 public:
  /// Name of the settings asset that holds the project key and the round limit.
  static constexpr const char* kAssetName = "SessionRecordingSettings";

  /// The session-recording SDK's project key; empty disables recording.
  std::string ApiKey;
  /// Recording runs while SettingsSave::RoundsPlayed is below this number.
  std::int32_t endRecordingRound = 0;
  /// True between start and stop.
  bool isRecording = false;

  /// The live instance, or null.
  static SessionRecordingManager* Instance() { return instance_.Get(); }

  /// Starts recording if a key is set and the round limit is not reached.
  void Init();
  /// Stops recording once the rounds played reach the limit; the round driver
  /// calls it after counting a finished round.
  void CheckEndRound();

  /// Marks one moment of the recording, if the live instance records.
  static void LogInfo(LogType type);
  /// The start of jump `jumpCount` (1 to 4; other numbers mark nothing).
  static void LogJumpStart(int jumpCount);
  /// The end of jump `jumpCount` (1 to 4; other numbers mark nothing).
  static void LogJumpEnd(int jumpCount);

  /// Fills ApiKey ("apiKey") and endRecordingRound ("endRecordingRound") from
  /// the settings asset; a missing key is empty, a missing limit 0.
  void LoadFromAsset();

  void Awake() override;

 private:
  static inline rj::Handle<SessionRecordingManager> instance_;
};
