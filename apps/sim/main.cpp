// rampjet-sim: the game headless on a virtual clock, as fast as the CPU allows.

#include <chrono>
#include <cstdio>
#include <string>

#include "game_setup.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "sim_options.h"

namespace {

/// Runs frames at the game's frame rate until the active scene is `name` or
/// `seconds` of game time have passed; returns whether it got there.
bool RunUntilScene(const std::string& name, double seconds) {
  rj::Engine& engine = rj::Engine::Instance();
  const int frames = static_cast<int>(seconds / engine.framePeriod());
  for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
    engine.Step(engine.framePeriod());
    if (rj::SceneManager::GetActiveScene().name() == name) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = ParseSimOptions(argc, argv, exitCode);
  if (!options) return exitCode;

  rj::Log::SetEchoLevel(options->verbose ? rj::LogLevel::Info : rj::LogLevel::Error);
  GameSetup setup;
  setup.dataDir = options->dataDir;
  setup.assetDir = options->assetDir;
  setup.configServer = options->configServer;
  setup.caFile = options->caFile;
  setup.seed = options->seed;
  if (!SetUpGame(setup)) return 1;
  if (options->onboarding) {
    rj::Prefs().SetInt("ON_BOARDING", *options->onboarding);
    rj::Prefs().Save();
  }

  const auto wallStart = std::chrono::steady_clock::now();
  LoadFirstScene();
  const bool reachedLoading = RunUntilScene("LoadingScreen", 1.0);
  // Let the loader pick its next scene and the run-wide components settle.
  rj::Engine::Instance().RunFor(2.0);
  const auto wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

  const std::string active = rj::SceneManager::GetActiveScene().name();
  if (options->json) {
    std::printf("{\"loading_screen\": %s, \"active_scene\": \"%s\", \"frames\": %d, \"game_time_s\": %.3f, "
                "\"wall_ms\": %.1f}\n",
                reachedLoading ? "true" : "false", active.c_str(), rj::Time::frameCount(), rj::Time::time(), wallMs);
  } else {
    std::printf("loading screen: %s; active scene after 2 s: %s; %d frames, %.2f s game time, %.1f ms wall\n",
                reachedLoading ? "ran" : "missing", active.c_str(), rj::Time::frameCount(), rj::Time::time(), wallMs);
  }
  rj::Application::Quit();
  return reachedLoading ? 0 : 1;
}
