// Cost of the settings load at launch on the SQLite store: a fresh install,
// which writes every default, and a later launch, which finds them all.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/game_settings_manager.h"
#include "persistence/settings_save.h"
#include "bench_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "tuning/dvr.h"

namespace {

// A launch up to the settings store: a fresh runtime with the game settings
// record, the store opened from `folder` (not timed).
void PrepareLaunch(const std::filesystem::path& folder) {
  rj::Engine::Instance().Reset();
  DVR::ResetForTests();
  DVR::ConstructAll();
  rj::SetPrefs(rj::SqlitePreferenceStore::OpenInFolder(folder));
  rj::GameObject::Create("GameSettingsManager").AddComponent<GameSettingsManager>();
}

// Creating the component runs LoadData.
void StartSettings() { rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>(); }

void BM_LoadDataFreshInstall(benchmark::State& state) {
  rj::Log::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchFolder folder("rampjet-load-bench");
      PrepareLaunch(folder.path());
      state.ResumeTiming();
      StartSettings();
      state.PauseTiming();
      rj::SetPrefs(nullptr);
    }
    state.ResumeTiming();
  }
  rj::Engine::Instance().Reset();
}
BENCHMARK(BM_LoadDataFreshInstall)->Unit(benchmark::kMicrosecond);

void BM_LoadDataLaterLaunch(benchmark::State& state) {
  rj::Log::SetEcho(false);
  BenchFolder folder("rampjet-load-bench");
  PrepareLaunch(folder.path());
  StartSettings();  // the first launch
  for (auto _ : state) {
    state.PauseTiming();
    PrepareLaunch(folder.path());
    state.ResumeTiming();
    StartSettings();
  }
  rj::Engine::Instance().Reset();
  rj::SetPrefs(nullptr);
}
BENCHMARK(BM_LoadDataLaterLaunch)->Unit(benchmark::kMicrosecond);

}  // namespace
