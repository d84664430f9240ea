#include "platform/store/preference_values.h"

#include <utility>

namespace rj {

std::string PreferenceValues::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = map_.find(key);
  if (it != map_.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

void PreferenceValues::Set(std::string_view key, PreferenceValue value) {
  auto it = map_.find(key);
  if (it != map_.end()) {
    it->second = std::move(value);
  } else {
    map_.emplace(std::string(key), std::move(value));
  }
}

void PreferenceValues::Erase(std::string_view key) {
  auto it = map_.find(key);
  if (it != map_.end()) map_.erase(it);
}

}  // namespace rj
