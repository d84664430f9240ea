// The real MainGame headless: a whole default round played by the sim's bot,
// one frame while flying (frame work plus its physics steps, the share of the
// frame those steps take, and the heap blocks it takes: through operator new
// and Bullet's own), and reloading the scene.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "core/game_manager.h"
#include "game_setup.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/runtime.h"
#include "platform/physics/bullet_allocations.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "round/player.h"
#include "sim_bot.h"

namespace {

rj::Engine& engine() { return rj::Engine::Instance(); }
void Frame() { engine().Step(engine().framePeriod()); }
// The measured frame, kept out of line so that a profile tells it from the
// frames that set a flight or a round up.
[[gnu::noinline]] void MeasuredFrame() { Frame(); }

/// A fresh game in a scratch data folder, run up to MainGame's menu.
/// `jetpackLevel` gives long flights for the flying-frame measures.
void StartGame(int jetpackLevel) {
  const auto dir = std::filesystem::path(RAMPJET_BINARY_DIR) / "bench-data";
  std::filesystem::remove_all(dir);
  GameSetup setup;
  setup.dataDir = dir.string();
  setup.configServer = "https://127.0.0.1:9";  // nothing listens: the defaults stand
  setup.headless = true;                        // as the sim runs it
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
    const Player* player = game ? game->player.Get() : nullptr;
    if (player == nullptr || game->gameState != GameState::started) continue;
    const rj::Rigidbody* body = player->rb.Get();
    if (body != nullptr && body->position().z > 20.0f) {
      rj::InputSource::TouchDown(1, {540, 500});  // keep the jetpack on after the bot is gone
      return true;
    }
  }
  return false;
}

bool Flying(const GameManager* game) {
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
    // Found again only when the scene changed: the search is not part of the game's frame.
    rj::Handle<GameManager> manager;
    for (;;) {
      bot.BeforeFrame();
      MeasuredFrame();
      bot.AfterFrame();
      if (!manager) manager = rj::Handle<GameManager>(Game());
      const GameManager* game = manager.Get();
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

// Frames while flying, timed together with the physics steps inside them: the
// ratio frame/steps is what the rest of the frame costs on top of physics.
void BM_FlyingFrame(benchmark::State& state) {
  StartGame(20);
  if (!LaunchIntoFlight()) {
    state.SkipWithError("the vehicle never took off");
    return;
  }
  // Looked up once per flight, not per frame: the search would be timed with the frame.
  rj::Handle<GameManager> game(Game());
  long allocations = 0, frames = 0, steps = 0, steadyFrames = 0;
  long steadyNew = 0, steadyBullet = 0, steadyBulletHeap = 0, flights = 1, allocatingSteadyFrames = 0;
  double frameSeconds = 0, stepSeconds = 0, solverSeconds = 0;
  for (auto _ : state) {
    if (!Flying(game.Get())) {
      state.PauseTiming();
      RestartToMenu();
      if (!LaunchIntoFlight()) {
        state.SkipWithError("the vehicle never took off");
        return;
      }
      game = rj::Handle<GameManager>(Game());
      ++flights;
      state.ResumeTiming();
    }
    const rj::PhysicsWorld::StepTiming physicsBefore = rj::PhysicsSystem::Instance().world().stepTiming();
    const long newBefore = bench::Allocations(), bulletBefore = rj::BulletAllocations();
    const long bulletHeapBefore = rj::BulletHeapAllocations();
    const auto start = std::chrono::steady_clock::now();
    MeasuredFrame();
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long madeNew = bench::Allocations() - newBefore, madeBullet = rj::BulletAllocations() - bulletBefore;
    allocations += madeNew + madeBullet;
    // A steady frame starts and ends in the air; the one that lands runs the landing's events.
    if (Flying(game.Get())) {
      steadyNew += madeNew;
      steadyBullet += madeBullet;
      steadyBulletHeap += rj::BulletHeapAllocations() - bulletHeapBefore;
      ++steadyFrames;
      if (madeNew + madeBullet > 0) ++allocatingSteadyFrames;
    }
    const rj::PhysicsWorld::StepTiming& physics = rj::PhysicsSystem::Instance().world().stepTiming();
    steps += physics.steps - physicsBefore.steps;
    stepSeconds += physics.seconds - physicsBefore.seconds;
    solverSeconds += physics.solverSeconds - physicsBefore.solverSeconds;
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
  state.counters["allocs/physics_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  // Every block of a steady frame, and the same split into operator new's and Bullet's.
  const double steady = static_cast<double>(steadyFrames);
  state.counters["allocs/steady_frame"] = static_cast<double>(steadyNew + steadyBullet) / steady;
  state.counters["new_allocs/steady_frame"] = static_cast<double>(steadyNew) / steady;
  state.counters["bullet_allocs/steady_frame"] = static_cast<double>(steadyBullet) / steady;
  // Of Bullet's, those its block pool could not serve with a block given back earlier; with
  // operator new's, what a steady frame takes from the heap.
  state.counters["bullet_heap_allocs/steady_frame"] = static_cast<double>(steadyBulletHeap) / steady;
  state.counters["heap_allocs/steady_frame"] = static_cast<double>(steadyNew + steadyBulletHeap) / steady;
  // Frames in the air that take any block (Bullet's collision algorithm for a pair first met):
  // how many such frames a flight has, out of how many frames.
  state.counters["allocating_frames/flight"] =
      static_cast<double>(allocatingSteadyFrames) / static_cast<double>(flights);
  state.counters["frames/flight"] = static_cast<double>(frames) / static_cast<double>(flights);
  state.counters["steps/frame"] = static_cast<double>(steps) / n;
  state.counters["physics_us/frame"] = 1e6 * stepSeconds / n;
  // The frame's cost over that of its world steps, and over Bullet's own stepping alone.
  state.counters["frame/physics"] = frameSeconds / stepSeconds;
  state.counters["frame/bullet"] = frameSeconds / solverSeconds;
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
