#include "sim_options.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "economy/upgrade_base.h"
#include "platform/text/parse.h"

namespace {

const char* kUsage =
    "usage: rampjet-sim [options]\n"
    "  --rounds N            rounds to play (default 3)\n"
    "  --data-dir DIR        data folder (preference store, logs); persists between runs\n"
    "  --assets DIR          asset folder (default: the source tree's assets/)\n"
    "  --onboarding 0|1|2    onboarding variant written to the settings before the first scene\n"
    "  --levels R,J,O        start from these ramp, jetpack and offline-earnings levels (each 0 to 500)\n"
    "  --seed S              random seed (default 1)\n"
    "  --policy NAME         bot policy: hold-after-ramp (default), tap-only, hold-always\n"
    "  --config-server URL   configuration server base address (e.g. https://127.0.0.1:8443)\n"
    "  --ca-file FILE        CA bundle that verifies the configuration server\n"
    "  --max-round-seconds S game seconds before a round is abandoned (default 120)\n"
    "  --json                one JSON object per round on stdout\n"
    "  --verbose             echo the game's log to stderr\n"
    "  --no-videos           never watch a video to multiply a payout\n"
    "  --no-upgrades         never buy upgrades\n"
    "  --away SECONDS        the player comes back this long after the last run\n"
    "  --trace               print the vehicle's state twice a second (stderr)\n";

}  // namespace

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rampjet";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rampjet";
  return "rampjet-data";
}

std::optional<SimOptions> ParseSimOptions(int argc, char** argv, int& exitCode) {
  SimOptions o;
  auto fail = [&](const std::string& why) -> std::optional<SimOptions> {
    std::fprintf(stderr, "rampjet-sim: %s\n%s", why.c_str(), kUsage);
    exitCode = 2;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--no-videos") {
      o.watchVideos = false;
    } else if (arg == "--no-upgrades") {
      o.buyUpgrades = false;
    } else {
      const char* v = value();
      if (v == nullptr) return fail("missing value for " + std::string(arg));
      if (arg == "--rounds") {
        auto n = rj::ParseInt32(v);
        if (!n || *n < 0) return fail("bad --rounds");
        o.rounds = *n;
      } else if (arg == "--data-dir") {
        o.dataDir = v;
      } else if (arg == "--assets") {
        o.assetDir = v;
      } else if (arg == "--onboarding") {
        auto n = rj::ParseInt32(v);
        if (!n || *n < 0 || *n > 2) return fail("bad --onboarding (0, 1 or 2)");
        o.onboarding = *n;
      } else if (arg == "--away") {
        auto n = rj::ParseDouble(v);
        if (!n || !(*n >= 0) || *n > 1e9) return fail("bad --away (seconds)");
        o.awaySeconds = *n;
      } else if (arg == "--levels") {
        // Three comma-separated levels: ramp, jetpack, offline earnings.
        std::array<int, 3> levels{};
        std::string_view rest = v;
        for (size_t k = 0; k < levels.size(); ++k) {
          const size_t comma = rest.find(',');
          auto n = rj::ParseInt32(rest.substr(0, comma));
          if (!n || !UpgradeBase::IsValidLevel(*n) || (k + 1 < levels.size()) == (comma == std::string_view::npos))
            return fail("bad --levels (R,J,O, each 0 to " + std::to_string(UpgradeBase::kMaxLevel) + ")");
          levels[k] = *n;
          rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        o.levels = levels;
      } else if (arg == "--seed") {
        auto n = rj::ParseInt64(v);
        if (!n || *n < 0 || *n > 0xFFFFFFFFll) return fail("bad --seed");
        o.seed = static_cast<std::uint32_t>(*n);
      } else if (arg == "--policy") {
        o.policy = v;
        if (o.policy != "hold-after-ramp" && o.policy != "tap-only" && o.policy != "hold-always")
          return fail("unknown --policy " + o.policy);
      } else if (arg == "--config-server") {
        o.configServer = v;
      } else if (arg == "--ca-file") {
        o.caFile = v;
      } else if (arg == "--max-round-seconds") {
        auto d = rj::ParseDouble(v);
        if (!d || *d <= 0) return fail("bad --max-round-seconds");
        o.maxRoundSeconds = *d;
      } else {
        return fail("unknown option " + std::string(arg));
      }
    }
  }
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  return o;
}
