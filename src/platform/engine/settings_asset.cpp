/*
 * Turns JSON text into a shared, read-only node and answers typed lookups on it. Parse builds the
 * node, keyed getters find an entry through Member, and the As... getters read the node's own
 * value; numbers from both routes go through Number, so range and type rules are the same. A wrong
 * type, a missing key or an empty asset gives the default or an empty result and logs nothing; bad
 * JSON text is what gets logged.
 */
#include "platform/engine/settings_asset.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace rj {

// The ordered JSON type keeps members in insertion order, which Keys() needs to return them in
// file order.
struct SettingsAsset::Node {
  nlohmann::ordered_json value;
};

namespace {

// The pointer leads into the node's own tree, so it must not outlive the node. A null result
// covers an empty asset, a value that is not an object and a missing key alike.
const nlohmann::ordered_json* Member(const std::shared_ptr<const SettingsAsset::Node>& node, std::string_view key) {
  if (!node || !node->value.is_object()) return nullptr;
  auto it = node->value.find(key);
  return it == node->value.end() ? nullptr : &*it;
}

// Converts by the kind of number the parser stored, because integers, unsigned integers and
// floating-point values each need their own range test before narrowing to T. Strings and booleans
// give the default.
template <class T>
T Number(const nlohmann::ordered_json* v, T def) {
  if (!v || !v->is_number()) return def;
  if constexpr (std::is_integral_v<T>) {
    if (v->is_number_float()) {
      // The cast drops the fraction, so GetInt reads 2.9 as 2 and -2.9 as -2, while 3e9 is beyond
      // int and gives the default.
      const double d = v->get<double>();
      if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
            d <= static_cast<double>(std::numeric_limits<T>::max())))
        return def;
      return static_cast<T>(d);
    }
    // The parser stores non-negative integers as unsigned. Comparing as 64-bit unsigned keeps huge
    // values from wrapping negative first: for int, 3000000000 exceeds 2147483647 and gives the
    // default.
    if (v->is_number_unsigned()) {
      const auto u = v->get<std::uint64_t>();
      return u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? def : static_cast<T>(u);
    }
    const auto i = v->get<std::int64_t>();
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
      return def;
    return static_cast<T>(i);
  } else {
    return static_cast<T>(v->get<double>());
  }
}

}  // namespace

SettingsAsset SettingsAsset::Parse(std::string_view json, std::string_view name) {
  try {
    auto node = std::make_shared<Node>();
    // Throws on malformed text, before any asset holds the node, so a half-parsed tree is never
    // returned.
    node->value = nlohmann::ordered_json::parse(json.begin(), json.end());
    return SettingsAsset(std::move(node));
  } catch (const nlohmann::ordered_json::exception& e) {
    Log::Error("Settings asset '" + std::string(name) + "' is not valid JSON: " + e.what());
    return {};
  }
}

bool SettingsAsset::Has(std::string_view key) const { return Member(node_, key) != nullptr; }

// Numbers do not count as booleans: a stored 1 returns def, not true.
bool SettingsAsset::GetBool(std::string_view key, bool def) const {
  const auto* v = Member(node_, key);
  return v && v->is_boolean() ? v->get<bool>() : def;
}
int SettingsAsset::GetInt(std::string_view key, int def) const { return Number<int>(Member(node_, key), def); }
long long SettingsAsset::GetInt64(std::string_view key, long long def) const {
  return Number<long long>(Member(node_, key), def);
}
float SettingsAsset::GetFloat(std::string_view key, float def) const { return Number<float>(Member(node_, key), def); }
double SettingsAsset::GetDouble(std::string_view key, double def) const {
  return Number<double>(Member(node_, key), def);
}
std::string SettingsAsset::GetString(std::string_view key, std::string_view def) const {
  const auto* v = Member(node_, key);
  return v && v->is_string() ? v->get<std::string>() : std::string(def);
}

// Skipped items close up, so an index in the result may differ from the one in the JSON: ["a", 1,
// "b"] gives "a", "b".
std::vector<std::string> SettingsAsset::GetStringArray(std::string_view key) const {
  std::vector<std::string> out;
  const auto* v = Member(node_, key);
  if (!v || !v->is_array()) return out;
  for (const auto& item : *v)
    if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

std::vector<float> SettingsAsset::GetFloatArray(std::string_view key) const {
  std::vector<float> out;
  const auto* v = Member(node_, key);
  if (!v || !v->is_array()) return out;
  for (const auto& item : *v)
    if (item.is_number()) out.push_back(item.get<float>());
  return out;
}

SettingsAsset SettingsAsset::GetObject(std::string_view key) const {
  const auto* v = Member(node_, key);
  if (!v || !v->is_object()) return {};
  // Copies the subtree into a node of its own, so the result stays valid after this asset is gone,
  // at a cost that grows with the subtree.
  return SettingsAsset(std::make_shared<Node>(Node{*v}));
}

std::vector<SettingsAsset> SettingsAsset::GetArray(std::string_view key) const {
  std::vector<SettingsAsset> out;
  const auto* v = Member(node_, key);
  if (!v || !v->is_array()) return out;
  // Items of every type are kept, null included, so indices match the JSON array. Each item is a
  // separate copy.
  for (const auto& item : *v) out.push_back(SettingsAsset(std::make_shared<Node>(Node{item})));
  return out;
}

bool SettingsAsset::AsBool(bool def) const {
  return node_ && node_->value.is_boolean() ? node_->value.get<bool>() : def;
}
// The null test must come first, since an empty asset has no node whose value could be addressed.
int SettingsAsset::AsInt(int def) const { return node_ ? Number<int>(&node_->value, def) : def; }
float SettingsAsset::AsFloat(float def) const { return node_ ? Number<float>(&node_->value, def) : def; }
std::string SettingsAsset::AsString(std::string_view def) const {
  return node_ && node_->value.is_string() ? node_->value.get<std::string>() : std::string(def);
}
bool SettingsAsset::isObject() const { return node_ && node_->value.is_object(); }
bool SettingsAsset::isArray() const { return node_ && node_->value.is_array(); }

std::vector<std::string> SettingsAsset::Keys() const {
  std::vector<std::string> out;
  if (!node_ || !node_->value.is_object()) return out;
  for (auto it = node_->value.begin(); it != node_->value.end(); ++it) out.push_back(it.key());
  return out;
}

std::string SettingsAsset::Dump() const { return node_ ? node_->value.dump() : std::string(); }

}  // namespace rj
