#pragma once
// A preference store for tests that forwards to a real store (in memory by
// default) and records every key written and how often the store was read, so
// a test can check the exact key set and that a call did or did not touch it.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"

namespace persistence_testing {

class RecordingStore final : public rj::PreferenceStore {
 public:
  explicit RecordingStore(std::unique_ptr<rj::PreferenceStore> inner = std::make_unique<rj::MemoryPreferenceStore>())
      : inner_(std::move(inner)) {}

  int GetInt(std::string_view key, int defaultValue) override {
    ++reads;
    return inner_->GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue) override {
    ++reads;
    return inner_->GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) override {
    ++reads;
    return inner_->GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) override {
    ++reads;
    return inner_->HasKey(key);
  }
  void SetInt(std::string_view key, int value) override {
    Wrote(key);
    inner_->SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    Wrote(key);
    inner_->SetFloat(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    Wrote(key);
    inner_->SetString(key, value);
  }
  void DeleteKey(std::string_view key) override {
    keys.erase(std::string(key));
    inner_->DeleteKey(key);
  }
  void DeleteAll() override {
    keys.clear();
    inner_->DeleteAll();
  }
  void Save() override { inner_->Save(); }

  /// Commits that reached the store behind this one.
  std::uint64_t commits() const { return inner_->commitCount(); }
  std::uint64_t commitCount() const override { return commits(); }

  /// Forgets the counters (not the values or the key set).
  void ClearCounters() {
    reads = 0;
    writes = 0;
    writesPerKey.clear();
  }

  /// Every key present, as far as writes through this store tell.
  std::set<std::string> keys;
  /// Writes per key since the last ClearCounters.
  std::map<std::string, int> writesPerKey;
  int reads = 0;
  int writes = 0;

 protected:
  void BeginTransaction() override { inner_->BeginBatch(); }
  void CommitTransaction(bool) override { inner_->CommitBatch(); }
  void RunCheckpoint() override { inner_->Checkpoint(); }

 private:
  void Wrote(std::string_view key) {
    keys.insert(std::string(key));
    ++writesPerKey[std::string(key)];
    ++writes;
  }

  std::unique_ptr<rj::PreferenceStore> inner_;
};

/// Installs a fresh recording store as the game's store and returns it (owned by the store slot).
inline RecordingStore& InstallRecordingStore() {
  auto store = std::make_unique<RecordingStore>();
  RecordingStore& ref = *store;
  rj::SetPrefs(std::move(store));
  return ref;
}

}  // namespace persistence_testing
