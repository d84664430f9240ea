#pragma once
// CachedPreferenceStore: the part every store shares. All values live in
// memory (PreferenceValues), so reads never touch a file; a store that keeps
// its values elsewhere too writes them through in its setters.

#include <string>
#include <string_view>

#include "platform/store/preference_store.h"
#include "platform/store/preference_values.h"

namespace rj {

class CachedPreferenceStore : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) final { return values_.GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue = 0.0f) final { return values_.GetFloat(key, defaultValue); }
  std::string GetString(std::string_view key, std::string_view defaultValue = "") final {
    return values_.GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) final { return values_.Has(key); }

 protected:
  /// Every key and its value, as the store holds them.
  PreferenceValues values_;
};

}  // namespace rj
