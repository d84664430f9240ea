#pragma once
// What every way of running the game does before its first frame: the data
// folder and its preference store, the assets, the device facts taken from the
// environment, the configuration overrides, and the scene list.

#include <cstdint>
#include <string>

struct GameSetup {
  std::string dataDir;       ///< created if missing
  std::string assetDir;      ///< empty: the source tree's assets/
  std::string configServer;  ///< empty: the settings asset's address
  std::string caFile;        ///< empty: the settings asset's CA bundle (or the system's)
  std::uint32_t seed = 1;
  int screenWidth = 1080, screenHeight = 1920;
  /// The run's log is kept in this file of the data folder (with the last
  /// run's beside it, see LogFile); empty: no log file.
  std::string logFileName = "rampjet.log";
  /// The calendar clock runs this far ahead of the system's (the player was away).
  double clockShiftSeconds = 0;
  /// Nothing is ever drawn (the sim): the work that only feeds pictures is
  /// skipped (see RenderDriver::SetDrawing).
  bool headless = false;
};

/// Resets all process-wide state (ResetProcessState: the runtime, the tuning,
/// the fetch transport, ...) and prepares it to run the game; returns false (after
/// printing why) when the data folder cannot be used.
bool SetUpGame(const GameSetup& setup);

/// Requests the first scene, "LoadingScreen"; it loads at the next frame.
void LoadFirstScene();

/// Starts the game at `scene` (a registered name; empty or "LoadingScreen":
/// the game's own start). The loading screen still runs first and sets up
/// what every scene relies on (settings, save, language, services); its
/// loader then goes on to `scene` instead of the game's next scene. A player
/// who has not accepted the terms in this data folder sees the consent screen
/// first, as the game requires; a warning says so.
void LoadFirstScene(const std::string& scene);
