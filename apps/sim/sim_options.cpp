/*
 * Turns argv into a SimOptions that the runs can use without checking it again, or into one error
 * line and exit code 2. ParseSimOptions walks the arguments once, settling flags first and then
 * options with a value, and uses the helpers above it to test folders, files, addresses and sweep
 * axes as it meets them. Rules that involve several options wait until the loop is over, so the
 * order of the arguments does not matter to them. Checking has effects: a --data-dir that does not
 * exist is created while parsing.
 */
#include "sim_options.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "answer_table.h"
#include "economy/upgrade_base.h"
#include "platform/text/parse.h"

namespace {

const char* kUsage =
    "usage: rampjet-sim [options]\n"
    "  --rounds N            rounds to play, 1 to 100000 (default 3)\n"
    "  --data-dir DIR        data folder (preference store, logs); persists between runs\n"
    "  --assets DIR          asset folder (default: the source tree's assets/)\n"
    "  --onboarding 0|1|2    onboarding variant written to the settings before the first scene\n"
    "  --levels R,J,O        start from these ramp, jetpack and offline-earnings levels (each 0 to 500)\n"
    "  --seed S              seed of the run's random sources, 0 to 4294967295 (default 1): the ad\n"
    "                        stand-ins' fill and timing, the garage's random unlock, the bot's timing\n"
    "  --policy NAME         bot policy: hold-after-ramp (default), tap-only, hold-always\n"
    "  --config-server URL   configuration server base address (https://HOST[:PORT])\n"
    "  --ca-file FILE        CA bundle that verifies the configuration server\n"
    "  --tuning FILE         play under this tuning answer (the answers-file format of\n"
    "                        rampjet-config-server), applied as a fetched answer, no server needed;\n"
    "                        given twice or more, plays each in its own data folder (under\n"
    "                        --data-dir) in parallel with the same seed and compares them\n"
    "  --max-round-seconds S game seconds before a round is abandoned, above 0 up to 3600 (default 120)\n"
    "  --json                one JSON object per round on stdout\n"
    "  --csv FILE            one row per round (per cell with --sweep), the JSON report's fields\n"
    "  --report FILE.html    a self-contained page charting the run (or the comparison)\n"
    "  --run-file FILE       the run (options, tuning in effect, rounds) as one JSON object\n"
    "  --sweep R0:R1:RS,J0:J1:JS\n"
    "                        one fresh round per ramp x jetpack level cell, each in its own data\n"
    "                        folder under --data-dir, no upgrades, no videos; prints a table\n"
    "  --jobs N              parallel runs for --sweep and comparisons (default: one per core)\n"
    "  --replay FILE         play a session recorded with rampjet --record and check it\n"
    "                        (its data folder is restored into an empty --data-dir, or a fresh one)\n"
    "  --verbose             echo the game's log to stderr\n"
    "  --no-videos           never watch a video to multiply a payout\n"
    "  --no-upgrades         never buy upgrades\n"
    "  --away SECONDS        the player comes back this long after the last run (0 to 1e9)\n"
    "  --trace               print the vehicle's state twice a second (stderr)\n";

// Making entries in a folder takes both write and search permission, hence the two bits.
bool WritableFolder(const std::filesystem::path& dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }

/// The folder exists (or is made) and can be written; otherwise why not.
std::optional<std::string> CheckFolder(const std::string& dir) {
  // The Check helpers return the reason as text and nullopt for success, so a caller reads "if
  // (auto why = ...)" as "if it failed".
  if (dir.empty()) return "an empty folder name";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create it (" + ec.message() + ")";
  // Links are followed here, so a link to a folder passes.
  if (!std::filesystem::is_directory(dir, ec)) return "not a folder";
  if (!WritableFolder(dir)) return "not writable";
  return std::nullopt;
}

/// The file can be created or replaced; otherwise why not.
std::optional<std::string> CheckOutputFile(const std::string& file) {
  // Tests the surroundings of the file without creating or opening it, so a command line refused
  // later leaves no empty output behind.
  if (file.empty()) return "an empty file name";
  std::error_code ec;
  const std::filesystem::path path(file);
  if (std::filesystem::is_directory(path, ec)) return "a folder";
  // A bare name such as "run.json" has no parent path; the current folder is tested in its place.
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(parent, ec)) return "its folder does not exist";
  if (!WritableFolder(parent)) return "its folder is not writable";
  return std::nullopt;
}

/// The file exists and can be read; otherwise why not.
std::optional<std::string> CheckInputFile(const std::string& file) {
  if (file.empty()) return "an empty file name";
  std::error_code ec;
  // Links are followed, but folders, pipes and devices are refused.
  if (!std::filesystem::is_regular_file(file, ec)) return "no such file";
  if (access(file.c_str(), R_OK) != 0) return "not readable";
  return std::nullopt;
}

/// An https:// address with a host and an optional port from 1 to 65535.
bool ValidServerAddress(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.substr(0, scheme.size()) != scheme) return false;
  std::string_view rest = url.substr(scheme.size());
  // The authority ends at the first slash, question mark or hash, or at the end of the text. A
  // path after it is accepted and not looked at.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = authority;
  // An IPv6 address has colons of its own, so the brackets set where the host ends. In
  // "[::1]:8443" the closing bracket is at 4, the host is "[::1]" and ":8443" remains. A close at
  // 1 means empty brackets, and after the bracket only a colon may follow.
  if (!authority.empty() && authority.front() == '[') {  // [IPv6]:port
    const size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return false;
  } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
  }
  if (host.empty()) return false;
  // An '@' would mean user information in front of the host. The cast keeps bytes from 0x80 up
  // from turning negative, and so looking like control characters, where char is signed.
  for (char c : host)
    if (c == '@' || c == ' ' || static_cast<unsigned char>(c) < 0x21) return false;
  if (host.size() < authority.size()) {
    const std::string_view port = authority.substr(host.size() + 1);
    const auto n = rj::ParseInt32(port);
    if (port.empty() || !n || *n < 1 || *n > 65535) return false;
  }
  return true;
}

// Reads FROM:TO:STEP. TO need not be hit exactly: 0:10:4 has 10 / 4 + 1 = 3 levels, namely 0, 4
// and 8. FROM equal to TO gives a single level.
std::optional<SweepAxis> ParseAxis(std::string_view text) {
  SweepAxis axis;
  std::array<int*, 3> parts{&axis.from, &axis.to, &axis.step};
  for (size_t k = 0; k < parts.size(); ++k) {
    const size_t colon = text.find(':');
    // The first two parts must be followed by a colon and the last must not. "0:10" fails at the
    // second part for want of a colon, "0:10:5:1" at the third for having one.
    if ((k + 1 < parts.size()) == (colon == std::string_view::npos)) return std::nullopt;
    const auto n = rj::ParseInt32(text.substr(0, colon));
    if (!n || *n < 0) return std::nullopt;
    *parts[k] = *n;
    text = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  }
  // SweepAxis::count() divides by the step and assumes an ascending range, so both are made
  // certain here.
  if (axis.step < 1 || axis.from > axis.to) return std::nullopt;
  return axis;
}

// Each cell is a process and a folder of its own, which this limit bounds.
constexpr long kMaxSweepCells = 100000;

}  // namespace

const char* SimUsage() { return kUsage; }

// A variable that is set but empty counts as unset. With neither variable usable, the result is a
// folder relative to the current one.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rampjet";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rampjet";
  return "rampjet-data";
}

// A repeated option keeps its last value, except --tuning, which collects them all. RunSweep
// depends on this when it appends its own --rounds and --levels after the user's. The first error
// ends the parse, and `exitCode` is written only when the result is nullopt.
std::optional<SimOptions> ParseSimOptions(int argc, char** argv, int& exitCode) {
  SimOptions o;
  // Returns the empty result itself, so an error branch can print, set the exit code and leave in
  // one statement.
  auto fail = [&](const std::string& why) -> std::optional<SimOptions> {
    std::fprintf(stderr, "rampjet-sim: %s (see --help)\n", why.c_str());
    exitCode = 2;
    return std::nullopt;
  };
  auto bad = [&](std::string_view option, const char* value, const std::string& expected) {
    return fail("bad " + std::string(option) + " '" + value + "': " + expected);
  };
  // Kept apart from o.dataDir, since a replay and a normal run treat a folder that was not given
  // differently.
  bool dataDirGiven = false;
  // Copied whole before parsing, so the list has the arguments in their given order, whatever the
  // loop does with them.
  for (int i = 1; i < argc; ++i) o.args.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Acts when it is reached: a bad argument in front of --help still ends in an error.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "--json") {
      o.json = true;
      continue;
    } else if (arg == "--verbose") {
      o.verbose = true;
      continue;
    } else if (arg == "--trace") {
      o.trace = true;
      continue;
    } else if (arg == "--no-videos") {
      o.watchVideos = false;
      continue;
    } else if (arg == "--no-upgrades") {
      o.buyUpgrades = false;
      continue;
    }
    // An option with a value needs an entry here as well as a branch below; without the entry it
    // is rejected as unknown. If the parent alone should act on it, ForwardedArgs in sim_multi.cpp
    // needs it too.
    static constexpr std::string_view kValued[] = {
        "--rounds",   "--data-dir",      "--assets",  "--onboarding",        "--away",   "--levels", "--seed",
        "--policy",   "--config-server", "--ca-file", "--max-round-seconds", "--tuning", "--csv",    "--report",
        "--run-file", "--sweep",         "--jobs", "--replay"};
    bool known = false;
    for (std::string_view name : kValued) known = known || name == arg;
    if (!known) return fail("unknown option " + std::string(arg));
    if (i + 1 >= argc) return fail("missing value for " + std::string(arg));
    // The next argument is taken as the value whatever it looks like, even when it starts with
    // dashes.
    const char* v = argv[++i];
    if (arg == "--rounds") {
      auto n = rj::ParseInt32(v);
      if (!n || *n < 1 || *n > 100000) return bad(arg, v, "a whole number from 1 to 100000");
      o.rounds = *n;
    } else if (arg == "--data-dir") {
      if (auto why = CheckFolder(v)) return bad(arg, v, *why);
      o.dataDir = v;
      dataDirGiven = true;
    } else if (arg == "--assets") {
      std::error_code ec;
      // The settings/ folder inside serves as the mark of an asset folder.
      if (!std::filesystem::is_directory(std::filesystem::path(v) / "settings", ec))
        return bad(arg, v, "not an asset folder (no settings/ in it)");
      o.assetDir = v;
    } else if (arg == "--onboarding") {
      auto n = rj::ParseInt32(v);
      if (!n || *n < 0 || *n > 2) return bad(arg, v, "0, 1 or 2");
      o.onboarding = *n;
    } else if (arg == "--away") {
      auto n = rj::ParseDouble(v);
      // NaN is neither below 0 nor above 1e9, so the range tests alone would let it through;
      // isfinite stops it.
      if (!n || !std::isfinite(*n) || *n < 0 || *n > 1e9) return bad(arg, v, "seconds from 0 to 1e9");
      o.awaySeconds = *n;
    } else if (arg == "--levels") {
      // Three comma-separated levels: ramp, jetpack, offline earnings.
      std::array<int, 3> levels{};
      std::string_view rest = v;
      for (size_t k = 0; k < levels.size(); ++k) {
        const size_t comma = rest.find(',');
        auto n = rj::ParseInt32(rest.substr(0, comma));
        // The same comma rule as the colon rule in ParseAxis: "3,2,0" passes, while "3,2" and
        // "3,2,0,1" fail.
        if (!n || !UpgradeBase::IsValidLevel(*n) || (k + 1 < levels.size()) == (comma == std::string_view::npos))
          return fail("bad --levels (R,J,O, each 0 to " + std::to_string(UpgradeBase::kMaxLevel) + ")");
        levels[k] = *n;
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      }
      o.levels = levels;
    } else if (arg == "--seed") {
      // Read as 64 bits because the upper half of the seed range does not fit a signed 32-bit
      // integer.
      auto n = rj::ParseInt64(v);
      if (!n || *n < 0 || *n > 0xFFFFFFFFll) return bad(arg, v, "a whole number from 0 to 4294967295");
      o.seed = static_cast<std::uint32_t>(*n);
    } else if (arg == "--policy") {
      o.policy = v;
      if (o.policy != "hold-after-ramp" && o.policy != "tap-only" && o.policy != "hold-always")
        return bad(arg, v, "hold-after-ramp, tap-only or hold-always");
    } else if (arg == "--config-server") {
      if (!ValidServerAddress(v)) return bad(arg, v, "an https://HOST[:PORT] address");
      o.configServer = v;
    } else if (arg == "--ca-file") {
      if (auto why = CheckInputFile(v)) return bad(arg, v, *why);
      o.caFile = v;
    } else if (arg == "--max-round-seconds") {
      auto d = rj::ParseDouble(v);
      if (!d || !std::isfinite(*d) || *d <= 0 || *d > 3600) return bad(arg, v, "seconds above 0, up to 3600");
      o.maxRoundSeconds = *d;
    } else if (arg == "--tuning") {
      if (auto why = CheckInputFile(v)) return bad(arg, v, *why);
      std::ifstream in(v, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string error;
      // The parsed table is dropped and just the path is kept. The parse is there so that a broken
      // file stops the program before any round is played.
      if (!configserver::AnswerTable::Parse(text.str(), &error)) return bad(arg, v, "not an answers file: " + error);
      o.tunings.emplace_back(v);
    } else if (arg == "--csv" || arg == "--report" || arg == "--run-file") {
      if (auto why = CheckOutputFile(v)) return bad(arg, v, *why);
      (arg == "--csv" ? o.csvFile : arg == "--report" ? o.reportFile : o.runFile) = v;
    } else if (arg == "--sweep") {
      const std::string_view text = v;
      const size_t comma = text.find(',');
      std::optional<SweepAxis> ramp, jet;
      // Without a comma both axes stay empty and fall into the same error as a malformed one.
      if (comma != std::string_view::npos) {
        ramp = ParseAxis(text.substr(0, comma));
        jet = ParseAxis(text.substr(comma + 1));
      }
      if (!ramp || !jet)
        return bad(arg, v, "RAMP_FROM:TO:STEP,JET_FROM:TO:STEP with levels from 0, FROM <= TO and STEP >= 1");
      // The cast makes the product a long: two axes of 100000 levels give 10000000000 cells, more
      // than a 32-bit int can hold.
      if (static_cast<long>(ramp->count()) * jet->count() > kMaxSweepCells)
        return bad(arg, v, "more than 100000 cells");
      o.sweep = std::array<SweepAxis, 2>{*ramp, *jet};
    } else if (arg == "--replay") {
      if (auto why = CheckInputFile(v)) return bad(arg, v, *why);
      o.replay = v;
    } else if (arg == "--jobs") {
      auto n = rj::ParseInt32(v);
      if (!n || *n < 1 || *n > 256) return bad(arg, v, "a whole number from 1 to 256");
      o.jobs = *n;
    }
  }
  // A sweep varies the levels and a comparison varies the tuning; together they would ask for two
  // kinds of run at once.
  if (o.sweep && o.tunings.size() > 1) return fail("--sweep takes at most one --tuning");
  if (!o.replay.empty()) {
    // A replay plays what was recorded: its start, its answers and its input.
    if (o.sweep || !o.tunings.empty() || o.levels || o.onboarding || !o.configServer.empty())
      return fail("--replay plays the recording as it was: no --sweep, --tuning, --levels, --onboarding or --config-server");
    std::error_code ec;
    // Has to wait for the end of the loop, as --data-dir may come after --replay. By then
    // CheckFolder has created a folder that was missing, and a new one is empty.
    if (dataDirGiven && std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_empty(o.dataDir, ec))
      return fail("a replay needs an empty --data-dir, and " + o.dataDir + " is not");
    // An empty name tells RunReplay to make a temporary folder. Returning here also skips the
    // default below, so a replay does not play in the user's own data folder.
    if (!dataDirGiven) o.dataDir.clear();
    return o;
  }
  // The default folder is created this late so that a command line with an error, or one with its
  // own --data-dir, does not leave it behind.
  if (!dataDirGiven) {
    o.dataDir = DefaultDataDir();
    if (auto why = CheckFolder(o.dataDir)) return fail("cannot use the data folder " + o.dataDir + ": " + *why);
  }
  return o;
}
