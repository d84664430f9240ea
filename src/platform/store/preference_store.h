#pragma once
// The persistent key-value preference store: integer, float and text values.
// A read of a missing key, or of a key stored with another type, returns the
// caller's default. Writes are durable once they return (for the SQLite store).

#include <memory>
#include <string>
#include <string_view>

namespace rj {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  /// Flushes pending writes. Every write is already durable in the SQLite store.
  virtual void Save() = 0;
};

/// The store the game reads and writes. Until an app or test installs one, an
/// in-memory store is used.
PreferenceStore& Prefs();
/// Installs `store` as the game's store (null installs a fresh in-memory store).
void SetPrefs(std::unique_ptr<PreferenceStore> store);

}  // namespace rj
