// rampjet-sim: the game headless on a virtual clock, as fast as the CPU allows.
// A bot plays rounds of MainGame through the raw input path and each round is
// reported on stdout.

#include <chrono>
#include <cstdio>
#include <string>

#include "game_setup.h"
#include "platform/engine/runtime.h"
#include "persistence/save_game_progress.h"
#include "platform/store/preference_store.h"
#include "sim_bot.h"
#include "sim_options.h"

namespace {

void PrintReport(const RoundReport& r, bool json) {
  if (json) {
    std::printf(
        "{\"round\": %d, \"onboarding\": %d, \"completed\": %s, \"distance_m\": %.2f, \"best_m\": %.2f, "
        "\"air_time_s\": %.3f, \"max_height_m\": %.2f, \"max_speed_kmh\": %.1f, \"game_time_s\": %.3f, "
        "\"wall_ms\": %.1f, \"earned\": %.0f, \"balance\": %.0f, \"ramp_level\": %d, \"jetpack_level\": %d, "
        "\"offline_level\": %d, \"offline_earned\": %.0f, \"interstitials\": %d, \"rewarded\": %d}\n",
        r.round, r.onboarding, r.completed ? "true" : "false", r.distance_m, r.best_m, r.air_time_s, r.max_height_m,
        r.max_speed_kmh, r.game_time_s, r.wall_ms, r.earned, r.balance, r.ramp_level, r.jetpack_level,
        r.offline_level, r.offline_earned, r.interstitials, r.rewarded);
  } else {
    std::printf("round %d (onboarding %d)%s: %.1f m (best %.1f m), %.2f s in the air, top %.1f m high, %.0f km/h; "
                "%.1f s game time in %.1f ms; earned %.0f (away %.0f), balance %.0f, levels %d/%d/%d, "
                "%d interstitial(s), %d rewarded\n",
                r.round, r.onboarding, r.completed ? "" : " abandoned", r.distance_m, r.best_m, r.air_time_s,
                r.max_height_m, r.max_speed_kmh, r.game_time_s, r.wall_ms, r.earned, r.offline_earned, r.balance,
                r.ramp_level,
                r.jetpack_level, r.offline_level, r.interstitials, r.rewarded);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = ParseSimOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  const auto policy = SimBot::ParsePolicy(options->policy);
  if (!policy) {
    std::fprintf(stderr, "rampjet-sim: unknown policy '%s'\n", options->policy.c_str());
    return 2;
  }

  rj::Log::SetEchoLevel(options->verbose ? rj::LogLevel::Info : rj::LogLevel::Error);
  GameSetup setup;
  setup.dataDir = options->dataDir;
  setup.assetDir = options->assetDir;
  setup.configServer = options->configServer;
  setup.caFile = options->caFile;
  setup.seed = options->seed;
  setup.clockShiftSeconds = options->awaySeconds;
  if (!SetUpGame(setup)) return 1;
  if (options->onboarding) {
    rj::Prefs().SetInt("ON_BOARDING", *options->onboarding);
    rj::Prefs().Save();
  }
  if (options->levels) {
    // Written as a saved game's levels, so the first scene loads them.
    rj::PreferenceBatch batch(rj::Prefs());
    rj::Prefs().SetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, (*options->levels)[0]);
    rj::Prefs().SetInt(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, (*options->levels)[1]);
    rj::Prefs().SetInt(SaveGameProgress::OFFLINEEARNINGS_UPGRADECOUNT_KEY, (*options->levels)[2]);
    rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
    rj::Prefs().Save();
  }

  LoadFirstScene();
  SimBot bot(*policy, options->maxRoundSeconds);
  bot.SetTrace(options->trace);
  bot.SetWatchVideos(options->watchVideos);
  bot.SetBuyUpgrades(options->buyUpgrades);
  rj::Engine& engine = rj::Engine::Instance();
  // Generous cap on the whole run: every round, with time for the screens between them.
  const double limit = (options->maxRoundSeconds + 30.0) * options->rounds + 60.0;
  int abandoned = 0;
  while (bot.roundsReported() < options->rounds && !engine.quitRequested() && rj::Time::realtimeSinceStartup() < limit) {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
    for (const RoundReport& r : bot.TakeReports()) {
      if (!r.completed) ++abandoned;
      PrintReport(r, options->json);
    }
  }

  const bool allPlayed = bot.roundsReported() == options->rounds;
  if (!allPlayed)
    std::fprintf(stderr, "rampjet-sim: played %d of %d rounds (active scene: %s)\n", bot.roundsReported(),
                 options->rounds, rj::SceneManager::GetActiveScene().name().c_str());
  rj::Application::Quit();
  engine.Step(engine.framePeriod());
  return allPlayed && abandoned == 0 ? 0 : 1;
}
