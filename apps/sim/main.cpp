// rampjet-sim: the game headless on a virtual clock, as fast as the CPU allows.
// A bot plays rounds of MainGame through the raw input path and each round is
// reported on stdout; the run ends with a one-line summary on stderr.

#include <cstdio>
#include <fstream>
#include <string>

#include "fit/fit_main.h"
#include "game_setup.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "sim_bot.h"
#include "sim_multi.h"
#include "sim_options.h"
#include "sim_replay.h"
#include "sim_report.h"
#include "sim_tuning.h"

namespace {

/// The options as (name, value) pairs for the report: every option given, then
/// the defaults that shaped the run.
std::vector<std::pair<std::string, std::string>> OptionList(const SimOptions& o) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i < o.args.size(); ++i) {
    const std::string& a = o.args[i];
    // Options in this list stand alone; for any other, the next argument is taken as its value. A
    // new flag must be added here, or it would swallow the option after it.
    const bool flag = a == "--json" || a == "--verbose" || a == "--trace" || a == "--no-videos" || a == "--no-upgrades";
    if (flag || i + 1 >= o.args.size())
      out.emplace_back(a, flag ? "yes" : "");
    else
      out.emplace_back(a, o.args[++i]);
  }
  // Appended whether or not they were given, so a report shows the values in force even when that
  // repeats an option.
  out.emplace_back("data folder", o.dataDir);
  out.emplace_back("policy", o.policy);
  out.emplace_back("seed", std::to_string(o.seed));
  out.emplace_back("videos", o.watchVideos ? "yes" : "no");
  out.emplace_back("upgrades", o.buyUpgrades ? "yes" : "no");
  return out;
}

}  // namespace

// Hands the special modes to their own runners, and otherwise plays a single run in this process.
// For that run, exit code 2 means an unknown policy, an unwritable CSV file or a bad tuning file;
// 1 means the set-up failed or some rounds were missing or abandoned.
int main(int argc, char** argv) {
  // Tested before ParseSimOptions, so the fit command's arguments do not go through that parser.
  if (fit::WantsFit(argc, argv)) return fit::RunFit(argc, argv);
  int exitCode = 0;
  const auto options = ParseSimOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (!options->replay.empty()) return RunReplay(*options);
  if (options->sweep) return RunSweep(*options);
  // A single tuning carries on below; two or more go to the comparison.
  if (options->tunings.size() > 1) return RunComparison(*options);
  const auto policy = SimBot::ParsePolicy(options->policy);
  if (!policy) {
    std::fprintf(stderr, "rampjet-sim: unknown policy '%s'\n", options->policy.c_str());
    return 2;
  }
  std::ofstream csv;
  if (!options->csvFile.empty()) {
    csv.open(options->csvFile);
    if (!csv) {
      std::fprintf(stderr, "rampjet-sim: cannot write %s\n", options->csvFile.c_str());
      return 2;
    }
    // The header and each later row are flushed at once, so rounds already reported are in the
    // file if the run stops early.
    csv << CsvHeader() << "\n" << std::flush;
  }

  rj::Log::SetEchoLevel(options->verbose ? rj::LogLevel::Info : rj::LogLevel::Error);
  GameSetup setup;
  setup.dataDir = options->dataDir;
  setup.assetDir = options->assetDir;
  setup.configServer = options->configServer;
  setup.caFile = options->caFile;
  setup.seed = options->seed;
  setup.clockShiftSeconds = options->awaySeconds;
  setup.headless = true;
  if (!SetUpGame(setup)) return 1;
  // After the set-up, which resets the process (the fetch transport with it).
  if (!options->tunings.empty()) {
    std::string error;
    if (!AnswerFetchesFromFile(options->tunings.front(), &error)) {
      std::fprintf(stderr, "rampjet-sim: bad --tuning '%s': %s\n", options->tunings.front().c_str(), error.c_str());
      return 2;
    }
  }
  // This comes after SetUpGame and before LoadFirstScene, so the first scene can read the value.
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
  bot.SetSeed(options->seed);
  rj::Engine& engine = rj::Engine::Instance();
  // Generous cap on the whole run: every round, with time for the screens between them.
  const double limit = (options->maxRoundSeconds + 30.0) * options->rounds + 60.0;
  SimRun run;
  run.label = options->tunings.empty() ? "built-in tuning" : options->tunings.front();
  run.options = OptionList(*options);
  std::string firstAbandon;
  // Ends on whichever comes first: enough rounds, a quit request or the time limit. With 10 rounds
  // of at most 120 seconds, the limit is 150 * 10 + 60 = 1560 seconds.
  while (bot.roundsReported() < options->rounds && !engine.quitRequested() &&
         rj::Time::realtimeSinceStartup() < limit) {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
    // One frame may bring no report or several, so they are drained after every step. Only the
    // first abandon reason is kept for the closing message.
    for (const RoundReport& r : bot.TakeReports()) {
      if (!r.completed && firstAbandon.empty()) firstAbandon = AbandonReason(r, options->maxRoundSeconds);
      // Flushed per round so that a program reading the output through a pipe sees each round as
      // it is reported.
      std::puts((options->json ? RoundJson(r) : RoundText(r)).c_str());
      std::fflush(stdout);
      if (csv.is_open()) csv << CsvRow(r) << "\n" << std::flush;
      run.rounds.push_back(r);
    }
  }
  // Read before Quit, while the game is still up.
  run.tuning = TuningInEffect();

  int abandoned = 0;
  for (const RoundReport& r : run.rounds)
    if (!r.completed) ++abandoned;
  // Kept apart from the abandoned count, since each failure prints its own line and both can
  // apply.
  const bool allPlayed = bot.roundsReported() == options->rounds;
  std::fprintf(stderr, "rampjet-sim: %s\n", RunSummary(run.rounds).c_str());
  if (!allPlayed)
    std::fprintf(stderr, "rampjet-sim: exit 1: played %d of %d rounds; the run stopped in scene %s after %.0f s\n",
                 bot.roundsReported(), options->rounds, rj::SceneManager::GetActiveScene().name().c_str(),
                 rj::Time::realtimeSinceStartup());
  if (abandoned > 0)
    std::fprintf(stderr, "rampjet-sim: exit 1: %d round(s) abandoned; first: %s\n", abandoned, firstAbandon.c_str());
  if (!options->reportFile.empty())
    std::ofstream(options->reportFile) << HtmlReport({run}, "rampjet-sim: " + run.label);
  // The temporary stream closes at the end of the statement, so the file is written out before the
  // engine is told to quit.
  if (!options->runFile.empty()) std::ofstream(options->runFile) << RunJson(run);
  rj::Application::Quit();
  engine.Step(engine.framePeriod());
  return allPlayed && abandoned == 0 ? 0 : 1;
}
