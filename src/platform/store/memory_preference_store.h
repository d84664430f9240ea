#pragma once
// A preference store that lives in memory only: the default store, and the one
// tests use. Same read and write rules as the SQLite store, batches and commit
// counts included; nothing outlives it.

#include "platform/store/preference_store.h"
#include "platform/store/preference_values.h"

namespace rj {

class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) override {
    return values_.GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue = 0.0f) override {
    return values_.GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override {
    return values_.GetString(key, defaultValue);
  }
  void SetInt(std::string_view key, int value) override {
    if (values_.Set(key, value)) NoteWrite();
  }
  void SetFloat(std::string_view key, float value) override {
    if (values_.Set(key, value)) NoteWrite();
  }
  void SetString(std::string_view key, std::string_view value) override {
    if (values_.Set(key, std::string(value))) NoteWrite();
  }
  bool HasKey(std::string_view key) override { return values_.Has(key); }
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
  PreferenceValues values_;
};

}  // namespace rj
