#include "platform/store/preference_values.h"

#include <bit>
#include <cstdint>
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
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

bool PreferenceValues::Set(std::string_view key, PreferenceValue value) {
  auto it = map_.find(key);
  if (it != map_.end()) {
    if (SameValue(it->second, value)) return false;
    it->second = std::move(value);
  } else {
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
