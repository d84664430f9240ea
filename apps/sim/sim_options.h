#pragma once
// Command line of rampjet-sim.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One axis of a level sweep: FROM:TO:STEP, inclusive.
struct SweepAxis {
  int from = 0, to = 0, step = 1;
  int count() const { return (to - from) / step + 1; }
  int at(int i) const { return from + i * step; }
};

struct SimOptions {
  int rounds = 3;
  std::string dataDir;   // empty: the user's data folder
  std::string assetDir;  // empty: the assets the build was made from
  std::optional<int> onboarding;
  std::optional<std::array<int, 3>> levels;  // ramp, jetpack, offline earnings
  std::uint32_t seed = 1;
  bool json = false;
  bool verbose = false;
  bool trace = false;       // the vehicle's state twice a second, on stderr
  bool watchVideos = true;  // take the payout videos
  bool buyUpgrades = true;  // spend until nothing is affordable between rounds
  double awaySeconds = 0;   // the player was away this long since the last run
  std::string policy = "hold-after-ramp";
  std::string configServer;
  std::string caFile;
  double maxRoundSeconds = 120.0;                 // game seconds before a round is abandoned
  std::vector<std::string> tunings;               // answers files; two or more: a comparison
  std::string csvFile;                            // one row per round (per cell for a sweep)
  std::string reportFile;                         // the HTML report
  std::string runFile;                            // the whole run as one JSON object
  std::optional<std::array<SweepAxis, 2>> sweep;  // ramp, jetpack
  std::string replay;                             // a session recording to play back
  int jobs = 0;                                   // parallel runs for a sweep or a comparison; 0: one per core
  /// The arguments as given, for the report and for the runs a sweep or a comparison starts.
  std::vector<std::string> args;
};

/// Parses argv. On --help prints the usage and returns nullopt with `exitCode`
/// 0; on a bad argument prints one line saying why and returns nullopt with
/// `exitCode` 2.
std::optional<SimOptions> ParseSimOptions(int argc, char** argv, int& exitCode);

/// The user's data folder for the game ($XDG_DATA_HOME/rampjet or ~/.local/share/rampjet).
std::string DefaultDataDir();

/// The usage text of --help.
const char* SimUsage();
