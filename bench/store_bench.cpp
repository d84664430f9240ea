// Cost of the preference store: one durable write (an autocommit transaction in
// WAL mode), and a cached read for comparison.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/store/sqlite_preference_store.h"

namespace {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rampjet-store-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_DurableSetInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
  // A store the size of a real one: a few hundred keys.
  for (int i = 0; i < 300; ++i) store->SetInt("CAR_" + std::to_string(i), i & 1);
  int value = 0;
  for (auto _ : state) store->SetInt("ROUNDS_PLAYED", ++value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableSetInt);

void BM_DurableSetString(benchmark::State& state) {
  BenchFolder folder;
  auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
  const std::string text = "638396640000000000";
  for (auto _ : state) store->SetString("saveDateTime", text);
}
BENCHMARK(BM_DurableSetString);

void BM_CachedGetInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = rj::SqlitePreferenceStore::OpenInFolder(folder.path());
  for (int i = 0; i < 300; ++i) store->SetInt("CAR_" + std::to_string(i), i & 1);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("CAR_150"));
}
BENCHMARK(BM_CachedGetInt);

}  // namespace
