/*
 * Implements the typed map's text lookup and its changes. Set and Erase report whether the map
 * really changed, which lets a store skip the write for a call that altered nothing.
 */
#include "platform/store/preference_values.h"

#include <cstring>
#include <utility>

namespace rj {

std::string PreferenceValues::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = map_.find(key);
  if (it != map_.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

namespace {

bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
  // The type counts as part of the value: int 1 and float 1.0 differ, so Set replaces one with the
  // other.
  if (a.index() != b.index()) return false;
  // Bit for bit, so -0 and 0 differ and a NaN equals itself (the web's library lacks std::bit_cast).
  if (const float* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

}  // namespace

bool PreferenceValues::Set(std::string_view key, PreferenceValue value) {
  auto it = map_.find(key);
  if (it != map_.end()) {
    if (SameValue(it->second, value)) return false;
    it->second = std::move(value);
  } else {
    // The key is copied into a string only here, when it is new.
    map_.emplace(std::string(key), std::move(value));
  }
  return true;
}

bool PreferenceValues::Erase(std::string_view key) {
  auto it = map_.find(key);
  if (it == map_.end()) return false;
  map_.erase(it);
  return true;
}

}  // namespace rj
