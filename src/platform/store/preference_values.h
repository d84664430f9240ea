#pragma once
// The typed key-value map behind every preference store: each key holds one
// int, float or string. Lookups take a string_view and never allocate.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace rj {

/// One stored value. The alternative's index is the type tag the SQLite file keeps.
using PreferenceValue = std::variant<int, float, std::string>;

/// Keys to values, with the typed read rule of the store: a missing key, or a
/// key that holds another type, reads as the caller's default.
class PreferenceValues {
 public:
  int GetInt(std::string_view key, int defaultValue) const { return Get<int>(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const;

  /// Stores `value` under `key`, replacing a value of any type. Returns false
  /// when the key already held exactly this value with this type (a float
  /// compares bit for bit).
  bool Set(std::string_view key, PreferenceValue value);
  bool Has(std::string_view key) const { return map_.find(key) != map_.end(); }
  /// Returns whether the key was there.
  bool Erase(std::string_view key);
  void Clear() { map_.clear(); }
  std::size_t size() const { return map_.size(); }
  /// Calls `f(key, value)` for every entry, in no particular order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& [key, value] : map_) f(key, value);
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  template <typename T>
  T Get(std::string_view key, T defaultValue) const {
    auto it = map_.find(key);
    if (it == map_.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
  }

  std::unordered_map<std::string, PreferenceValue, Hash, std::equal_to<>> map_;
};

}  // namespace rj
