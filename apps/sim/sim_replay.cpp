/*
 * Steps the engine through a recorded session frame by frame and stops at the first frame that
 * differs from the recording. The replay object supplies each frame's input and checks its
 * outcome, while a passive SimBot only gathers the round reports. A recording that cannot be
 * loaded or set up returns 2 before any frame is stepped.
 */
#include "sim_replay.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "game_setup.h"
#include "platform/engine/runtime.h"
#include "session_recording.h"
#include "sim_bot.h"
#include "sim_report.h"

int RunReplay(const SimOptions& options) {
  std::string error;
  std::optional<SessionReplay> replay = SessionReplay::Load(options.replay, error);
  if (!replay) {
    std::fprintf(stderr, "rampjet-sim: %s\n", error.c_str());
    return 2;
  }
  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "rampjet-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
    // `pattern` then holds the real folder name. The folder is left in place and named in the
    // closing line.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "rampjet-sim: cannot make a data folder for the replay\n");
      return 2;
    }
    dataDir = pattern;
  }

  rj::Log::SetEchoLevel(options.verbose ? rj::LogLevel::Info : rj::LogLevel::Error);
  GameSetup setup;
  setup.dataDir = dataDir;
  setup.assetDir = options.assetDir;
  setup.headless = true;
  if (!SetUpReplayedGame(*replay, setup, error)) {
    std::fprintf(stderr, "rampjet-sim: %s\n", error.c_str());
    return 2;
  }
  // The bot only watches: the recording plays.
  SimBot bot(SimBot::Policy::TapOnly, options.maxRoundSeconds);
  bot.SetPassive(true);
  rj::Engine& engine = rj::Engine::Instance();
  std::vector<RoundReport> rounds;
  auto report = [&] {
    // Flushed per round, so a reader on a pipe sees each round as soon as it is reported.
    for (const RoundReport& r : bot.TakeReports()) {
      std::puts((options.json ? RoundJson(r) : RoundText(r)).c_str());
      std::fflush(stdout);
      rounds.push_back(r);
    }
  };
  int status = 0;
  while (rj::Time::frameCount() < replay->lastFrame() && !engine.quitRequested()) {
    replay->BeforeFrame();
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
    // Comes before the check, so a round that ends on the diverging frame is still printed.
    report();
    std::string divergence;
    if (!replay->AfterFrame(divergence)) {
      std::fprintf(stderr, "rampjet-sim: %s\n", divergence.c_str());
      status = 1;
      break;
    }
  }
  bot.Flush();
  report();
  std::fprintf(stderr, "rampjet-sim: replayed %lld of %d frames of %s%s%s; data folder %s\n",
               static_cast<long long>(rj::Time::frameCount()), replay->lastFrame(), options.replay.c_str(),
               replay->complete() ? "" : " (cut short: it ends at its last whole frame)",
               status == 0 ? ", every check matched" : "", dataDir.c_str());
  if (!rounds.empty()) std::fprintf(stderr, "rampjet-sim: %s\n", RunSummary(rounds).c_str());
  rj::Application::Quit();
  // Runs outside the loop, so this step is neither checked against the recording nor part of the
  // frame count printed above.
  engine.Step(engine.framePeriod());
  return status;
}
