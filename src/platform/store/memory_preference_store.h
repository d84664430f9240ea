#pragma once
// A preference store that lives in memory only: the default store, and the one
// tests use. Same read and write rules as the SQLite store, batches and commit
// counts included; nothing outlives it.

#include "platform/store/cached_preference_store.h"

namespace rj {

class MemoryPreferenceStore final : public CachedPreferenceStore {
 public:
  void SetInt(std::string_view key, int value) override {
    if (values_.Set(key, value)) NoteWrite();
  }
  void SetFloat(std::string_view key, float value) override {
    if (values_.Set(key, value)) NoteWrite();
  }
  void SetString(std::string_view key, std::string_view value) override {
    if (values_.Set(key, std::string(value))) NoteWrite();
  }
  void DeleteKey(std::string_view key) override {
    if (values_.Erase(key)) NoteWrite();
  }
  void DeleteAll() override {
    if (values_.size() == 0) return;
    values_.Clear();
    NoteWrite();
  }
  /// Nothing to flush.
  void Save() override {}

 private:
};

}  // namespace rj
