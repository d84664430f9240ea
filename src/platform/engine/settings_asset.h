#pragma once
// SettingsAsset: a read-only tree of settings loaded from a JSON asset, with
// typed getters that fall back to a default when a key is missing or of
// another type. A copyable value; copies share the parsed data.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rj {

class SettingsAsset {
 public:
  /// An empty asset: every getter returns its default.
  SettingsAsset() = default;
  /// Parses JSON text; on bad JSON logs "Settings asset '<name>' is not valid JSON: <reason>" and stays empty.
  static SettingsAsset Parse(std::string_view json, std::string_view name = "inline");

  bool empty() const { return !node_; }
  /// True when this is an object that has `key`.
  bool Has(std::string_view key) const;
  /// Numbers convert between int and float; booleans only from booleans.
  bool GetBool(std::string_view key, bool def = false) const;
  int GetInt(std::string_view key, int def = 0) const;
  long long GetInt64(std::string_view key, long long def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  double GetDouble(std::string_view key, double def = 0.0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  /// Array of strings (non-string items skipped); empty when absent.
  std::vector<std::string> GetStringArray(std::string_view key) const;
  /// Array of numbers (non-number items skipped); empty when absent.
  std::vector<float> GetFloatArray(std::string_view key) const;
  /// Nested object; empty asset when absent or not an object.
  SettingsAsset GetObject(std::string_view key) const;
  /// Array of items (objects or values); empty when absent.
  std::vector<SettingsAsset> GetArray(std::string_view key) const;
  /// The value itself, for items of GetArray that are not objects (default when of another type).
  bool AsBool(bool def = false) const;
  int AsInt(int def = 0) const;
  float AsFloat(float def = 0.0f) const;
  std::string AsString(std::string_view def = "") const;
  bool isObject() const;
  bool isArray() const;
  /// Keys of this object, in the order of the file.
  std::vector<std::string> Keys() const;
  /// The value as JSON text ("" for an empty asset).
  std::string Dump() const;

  struct Node;

 private:
  explicit SettingsAsset(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
};

}  // namespace rj
