// Cost of the preference store: one durable write (an autocommit transaction in
// WAL mode), and a cached read for comparison.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "bench_folder.h"
#include "platform/engine/log.h"
#include "platform/store/sqlite_preference_store.h"

namespace {

void BM_DurableSetInt(benchmark::State& state) {
  BenchFolder folder("rampjet-store-bench");
  auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
  // A store the size of a real one: a few hundred keys.
  for (int i = 0; i < 300; ++i) store->SetInt("CAR_" + std::to_string(i), i & 1);
  int value = 0;
  for (auto _ : state) store->SetInt("ROUNDS_PLAYED", ++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableSetInt);

void BM_DurableSetString(benchmark::State& state) {
  BenchFolder folder("rampjet-store-bench");
  auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
  // Two texts in turn: a write of the text already stored writes nothing.
  const std::string texts[] = {"-8584975396854775808", "-8584975396854775807"};
  int i = 0;
  for (auto _ : state) store->SetString("saveDateTime", texts[++i & 1]);
}
BENCHMARK(BM_DurableSetString);

// 28 new keys in one batch on a fresh store, as a first launch writes them.
void BM_BatchOf28NewKeys(benchmark::State& state) {
  rj::Log::SetEcho(false);
  std::vector<std::string> keys;
  for (int i = 0; i < 28; ++i) keys.push_back("SETTING_KEY_" + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchFolder folder("rampjet-store-bench");
      auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
      state.ResumeTiming();
      {
        rj::PreferenceBatch batch(*store);
        for (const std::string& key : keys) store->SetInt(key, 1);
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BatchOf28NewKeys)->Unit(benchmark::kMicrosecond);

void BM_CachedGetInt(benchmark::State& state) {
  BenchFolder folder("rampjet-store-bench");
  auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
  for (int i = 0; i < 300; ++i) store->SetInt("CAR_" + std::to_string(i), i & 1);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("CAR_150"));
}
BENCHMARK(BM_CachedGetInt);

}  // namespace
