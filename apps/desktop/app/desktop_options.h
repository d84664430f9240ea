#pragma once
// Command line of the desktop game `rampjet`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rj::desktop {

/// A scripted press of the primary pointer (for screenshots of a round in play).
struct ScriptedPress {
  /// Frame (counting from 1) whose input holds the press.
  int frame = 1;
  /// Position as fractions of the window, from the top-left corner.
  float x = 0.5f, y = 0.5f;
  /// Frames the button stays down (at least 1).
  int holdFrames = 1;
};

struct DesktopOptions {
  std::string dataDir;       ///< empty: the user's data folder
  std::string assetDir;      ///< empty: the assets the build was made from
  std::string configServer;  ///< empty: the settings asset's address
  std::string caFile;
  /// First scene; empty means the game's own start ("LoadingScreen").
  std::string scene;
  /// PNG written after the last of `frames` frames; empty: no screenshot.
  std::string screenshot;
  /// Frames to run before exiting (0: run until the window is closed). Such
  /// runs advance the game by its frame period each frame, not by the wall clock.
  int frames = 0;
  int width = 540, height = 960;
  std::vector<ScriptedPress> presses;
  std::uint32_t seed = 1;
  bool verbose = false;
};

/// The result of reading the command line.
struct ParsedOptions {
  std::optional<DesktopOptions> options;  ///< absent after --help or an error
  std::string error;                      ///< why parsing failed ("" for --help)
};

/// Reads the arguments after the program name.
ParsedOptions ParseDesktopOptions(const std::vector<std::string>& args);

/// The usage text printed by --help and after a bad argument.
const char* DesktopUsage();

/// The user's data folder for the game ($XDG_DATA_HOME/rampjet or ~/.local/share/rampjet).
std::string DefaultDesktopDataDir();

}  // namespace rj::desktop
