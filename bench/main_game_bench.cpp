// The real MainGame headless: a whole default round played by the sim's bot,
// one frame while flying (frame work plus its physics steps, and the heap
// allocations it makes), and reloading the scene.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "core/game_manager.h"
#include "game_setup.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/runtime.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "round/player.h"
#include "sim_bot.h"

namespace {

rj::Engine& engine() { return rj::Engine::Instance(); }
void Frame() { engine().Step(engine().framePeriod()); }

/// A fresh game in a scratch data folder, run up to MainGame's menu.
/// `jetpackLevel` gives long flights for the flying-frame measures.
void StartGame(int jetpackLevel) {
  const auto dir = std::filesystem::path(RAMPJET_BINARY_DIR) / "bench-data";
  std::filesystem::remove_all(dir);
  GameSetup setup;
  setup.dataDir = dir.string();
  setup.configServer = "https://127.0.0.1:9";  // nothing listens: the defaults stand
  SetUpGame(setup);
  rj::Log::SetEchoLevel(rj::LogLevel::Error);
  rj::Prefs().SetInt(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, jetpackLevel);
  rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
  rj::Prefs().SetInt("GDPR_AGREED", 1);
  rj::Prefs().SetInt("ROUNDS_PLAYED", 5);  // a regular round, past the tutorial
  rj::Prefs().Save();
  LoadFirstScene();
  for (int i = 0; i < 600 && rj::SceneManager::GetActiveScene().name() != "MainGame"; ++i) Frame();
  for (int i = 0; i < 30; ++i) Frame();  // the menu settles
}

GameManager* Game() { return rj::FindObjectOfType<GameManager>(); }

/// From MainGame's menu: tap, ride the ramp, and return once the vehicle is
/// well past the ramp's end with the jetpack held.
bool LaunchIntoFlight() {
  SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
  for (int i = 0; i < 600; ++i) {
    bot.BeforeFrame();
    Frame();
    bot.AfterFrame();
    const GameManager* game = Game();
    const Player* player = game ? game->player : nullptr;
    if (player == nullptr || game->gameState != GameState::started) continue;
    const rj::Rigidbody* body = player->rb.Get();
    if (body != nullptr && body->position().z > 20.0f) {
      rj::InputSource::TouchDown(1, {540, 500});  // keep the jetpack on after the bot is gone
      return true;
    }
  }
  return false;
}

bool Flying() {
  const GameManager* game = Game();
  return game && game->gameState == GameState::started && game->player && !game->player->isGrouded;
}

void RestartToMenu() {
  rj::InputSource::ReleaseAll();
  GameManager::Instance().Restart();
  for (int i = 0; i < 40; ++i) Frame();
}

void BM_WholeDefaultRound(benchmark::State& state) {
  StartGame(0);
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    // From the start tap in the menu to the round's end (the payout screens are not part of it).
    SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
    bot.SetBuyUpgrades(false);
    auto start = std::chrono::steady_clock::now();
    double t0 = -1;
    for (;;) {
      bot.BeforeFrame();
      Frame();
      bot.AfterFrame();
      const GameManager* game = Game();
      if (game == nullptr) continue;
      if (t0 < 0 && game->gameState == GameState::started) {
        t0 = rj::Time::timeAsDouble();
        start = std::chrono::steady_clock::now();
      }
      if (t0 >= 0 && game->gameState == GameState::roundComplete) break;
    }
    gameSeconds += rj::Time::timeAsDouble() - t0;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    RestartToMenu();
    state.ResumeTiming();
  }
  state.counters["game_s/round"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_WholeDefaultRound)->Unit(benchmark::kMillisecond);

void BM_FlyingFrame(benchmark::State& state) {
  StartGame(20);
  if (!LaunchIntoFlight()) {
    state.SkipWithError("the vehicle never took off");
    return;
  }
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    if (!Flying()) {
      state.PauseTiming();
      RestartToMenu();
      if (!LaunchIntoFlight()) {
        state.SkipWithError("the vehicle never took off");
        return;
      }
      state.ResumeTiming();
    }
    const long before = bench::Allocations();
    Frame();
    allocations += bench::Allocations() - before;
    ++frames;
  }
  const double stepsPerFrame = engine().framePeriod() / rj::Time::fixedDeltaTime();
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs/physics_step"] =
      static_cast<double>(allocations) / (static_cast<double>(frames) * stepsPerFrame);
}
BENCHMARK(BM_FlyingFrame)->Unit(benchmark::kMicrosecond);

void BM_ReloadMainGame(benchmark::State& state) {
  StartGame(0);
  for (auto _ : state) {
    rj::SceneManager::LoadScene("MainGame");
    Frame();  // the load completes at the start of the next frame
  }
}
BENCHMARK(BM_ReloadMainGame)->Unit(benchmark::kMicrosecond);

}  // namespace
