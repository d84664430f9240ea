#pragma once
// Command line of rampjet-sim.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct SimOptions {
  int rounds = 3;
  std::string dataDir;     // empty: the user's data folder
  std::string assetDir;    // empty: the assets the build was made from
  std::optional<int> onboarding;
  std::optional<std::array<int, 3>> levels;  // ramp, jetpack, offline earnings
  std::uint32_t seed = 1;
  bool json = false;
  bool verbose = false;
  bool trace = false;
  bool watchVideos = true;   // take the payout videos
  bool buyUpgrades = true;   // spend on the cheapest affordable upgrade between rounds
  double awaySeconds = 0;    // the player was away this long since the last run  // the vehicle's state twice a second, on stderr
  std::string policy = "hold-after-ramp";
  std::string configServer;
  std::string caFile;
  double maxRoundSeconds = 120.0;  // game seconds before a round is abandoned
};

/// Parses argv; on a bad or --help argument prints usage and returns nullopt
/// with `exitCode` set (0 for --help, 2 for a bad argument).
std::optional<SimOptions> ParseSimOptions(int argc, char** argv, int& exitCode);

/// The user's data folder for the game ($XDG_DATA_HOME/rampjet or ~/.local/share/rampjet).
std::string DefaultDataDir();
