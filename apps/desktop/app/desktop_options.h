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

/// A scripted swipe of the primary pointer: pressed at `frame` at (x0, y0),
/// moved in equal steps to (x1, y1) over `frames` frames and released there.
struct ScriptedDrag {
  int frame = 1;
  float x0 = 0.5f, y0 = 0.5f;  ///< fractions of the window from its top-left corner
  float x1 = 0.5f, y1 = 0.5f;
  int frames = 1;  ///< at least 1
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
  std::vector<ScriptedDrag> drags;
  std::uint32_t seed = 1;
  bool verbose = false;
  /// Session recording written as the game runs; empty: none.
  std::string record;
  /// A recording to play back (the window's own input is ignored); empty: play.
  /// Its data folder is restored into `dataDir`, or a fresh temporary one.
  std::string replay;
};

/// The result of reading the command line.
struct ParsedOptions {
  std::optional<DesktopOptions> options;  ///< absent after --help or an error
  std::string error;                      ///< why parsing failed, one line ("" for --help)
};

/// Reads the arguments after the program name. Every value is checked here:
/// numbers are finite and in range, folders exist or can be created and are
/// writable, the configuration server's address parses, named files exist.
ParsedOptions ParseDesktopOptions(const std::vector<std::string>& args);

/// The usage text printed by --help.
const char* DesktopUsage();

/// The user's data folder for the game ($XDG_DATA_HOME/rampjet or ~/.local/share/rampjet).
std::string DefaultDesktopDataDir();

/// Whether `url` is an http or https base address with a host and an
/// optional port in 1..65535 ("https://127.0.0.1:8443", "http://[::1]/cfg").
bool IsServerAddress(const std::string& url);

}  // namespace rj::desktop
