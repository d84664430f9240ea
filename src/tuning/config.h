#pragma once
// The publisher SDK's launch sequence: restores the tuning variables stored by
// earlier launches, asks for the advertising identifier, fetches the
// first-time (once per installation) and every-time configuration, and joins
// the answers' group ids into the testing id. Everything runs on the main
// thread; the fetches block it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tuning/fetcher.h"
#include "tuning/settings.h"

namespace KRSDK {

class Config {
 public:
  /// Store key whose presence marks the first-time request as done.
  static constexpr std::string_view FIRST_TIME_SAVE_ID = "KRSDK_FIRST_TIME";
  /// Store key of the first-time answer's group id.
  static constexpr std::string_view FIRST_TIME_ID_SAVE_KEY = "firstTimeId";
  /// Device id sent when the platform refuses the advertising-id request; it
  /// deliberately carries a further query parameter and is sent as written.
  static constexpr std::string_view REFUSED_ADVERTISING_ID =
      "00000000-0000-0000-0000-000000000001&ua=ANDROID";
  /// Name of the game's tuning table.
  static constexpr std::string_view TUNING_TABLE_NAME = "DVR";

  /// Runs the launch sequence once per process (later calls return at once).
  /// The engine calls it right after the first scene has loaded.
  static void OnGameLaunch();
  /// Subscribes OnGameLaunch to the next scene-loaded event, once. The apps
  /// call it before they load their first scene.
  static void InstallLaunchHook();

  /// The testing id: "888" + every-time group id + first-time group id as a
  /// 32-bit integer; 0 until the every-time answer is handled or when invalid.
  static int32_t NTESTING_ID();

  /// The advertising-id callback: keeps `adID`, or "ERROR_ID" without one.
  static void OnAdvertisingIDReceived(const std::optional<std::string>& adID, bool trackingEnabled,
                                      const std::string& msgError);
  /// Handles the first-time answer and marks the first-time request as done.
  static void OnServerResponseForFirstTime(const Fetcher::Response& response);
  /// Handles the every-time answer and forms the testing id.
  static void OnServerResponseForEverytime(const Fetcher::Response& response);
  /// Clears the whole preference store.
  static void ResetAll();

  // Read-only views of the sequence's state.
  static bool isSetup();
  static const std::optional<std::string>& advertisingID();
  static const std::string& firstTimeId();
  static const std::string& everyTimeId();
  /// The settings loaded by the sequence (nullopt before, or when there are none).
  static const std::optional<Settings>& settings();

  /// Test support: back to the state of a fresh process.
  static void ResetForTests();

 private:
  static std::string BuildUrl(std::string_view pattern);
};

}  // namespace KRSDK
