#pragma once
// Named, typed tuning values with a compiled-in default that the configuration
// server can override. Each value type (bool, int64_t, double, std::string) has
// its own process-wide registry, in registration order; names are compared
// exactly. Values received from the server are written to the preference store
// under "DV_<name>" so the next launch starts from them.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename T>
class DynamicVariable;

/// The values a variable accepts. Booleans and texts accept every value.
template <typename T>
struct DynamicRange {
  constexpr bool Contains(const T&) const { return true; }
};

/// An integer variable accepts min to max, both included.
template <>
struct DynamicRange<int64_t> {
  int64_t min = std::numeric_limits<int64_t>::min();
  int64_t max = std::numeric_limits<int64_t>::max();
  constexpr bool Contains(int64_t value) const { return value >= min && value <= max; }
};

/// A double variable accepts finite values from min (excluded when
/// minExclusive) to max.
template <>
struct DynamicRange<double> {
  double min = -std::numeric_limits<double>::max();
  double max = std::numeric_limits<double>::max();
  bool minExclusive = false;
  bool Contains(double value) const {
    return std::isfinite(value) && (minExclusive ? value > min : value >= min) && value <= max;
  }
};

/// The range as text for log lines, such as "[0, 9223372036854775807]" or "(0, ...]".
std::string DescribeRange(const DynamicRange<bool>& range);
std::string DescribeRange(const DynamicRange<int64_t>& range);
std::string DescribeRange(const DynamicRange<double>& range);
std::string DescribeRange(const DynamicRange<std::string>& range);

/// The registry of one value type: (name, variable) pairs in registration
/// order. It does not own the variables.
template <typename T>
class DynamicVariableRegistry {
 public:
  using Entry = std::pair<std::string, DynamicVariable<T>*>;

  /// The variable registered under `name`, or null.
  DynamicVariable<T>* Find(std::string_view name) const;
  /// Every entry, in registration order.
  const std::vector<Entry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }

 private:
  friend class DynamicVariable<T>;
  bool Add(std::string name, DynamicVariable<T>* variable);
  void Remove(const DynamicVariable<T>* variable);
  void Clear() { entries_.clear(); }

  std::vector<Entry> entries_;
};

/// One tuning value. Read it through the conversion to T; only RestoreAll and
/// Update change it. The declaring table keeps the object alive for the whole
/// process; the registry only points at it.
template <typename T>
class DynamicVariable {
 public:
  using ValueType = T;
  /// Turns one stored text into a value; nullopt when the text does not parse.
  using ParseMethod = std::function<std::optional<T>(std::string_view)>;

  /// Preference-store key pattern of a variable: "DV_" followed by its name.
  static constexpr std::string_view SAVE_KEY_FORMAT = "DV_{0}";

  /// Starts at `defaultValue` and registers under `key`. A name already taken
  /// in this type's registry logs a warning and leaves this object
  /// unregistered: it keeps its default for good. A value outside `range` is
  /// never taken from the server or the store.
  DynamicVariable(std::string key, T defaultValue, DynamicRange<T> range = {});
  /// Unregisters the object if it is the one registered under its name, so a
  /// registry never points at a destroyed variable.
  ~DynamicVariable();
  DynamicVariable(const DynamicVariable&) = delete;
  DynamicVariable& operator=(const DynamicVariable&) = delete;

  /// The current value.
  operator T() const { return value; }
  /// The name given at construction.
  const std::string& Key() const { return key_; }
  /// The values this variable accepts.
  const DynamicRange<T>& Range() const { return range_; }
  /// The value's text form: "True"/"False", decimal digits, the double's
  /// shortest round-trip text, or the text itself.
  std::string ToString() const;

  /// Sets the variable registered under `key` and stores its text form under
  /// "DV_<key>" (not flushed). An unknown name logs a warning and changes
  /// nothing; so does a value outside the variable's range (the warning names
  /// the variable and the value, and nothing is stored).
  static void Update(const std::string& key, T value);
  /// Sets every registered variable that has a stored "DV_<name>" entry to the
  /// parsed entry, in registration order. An entry that does not parse is
  /// logged and skipped; the variable keeps its current value. An entry that
  /// parses to a value outside the range is logged, removed from the store,
  /// and skipped.
  static void RestoreAll(const ParseMethod& parser);

  /// The process-wide registry of this value type (created on first use).
  static const DynamicVariableRegistry<T>& dynamicVariables() { return Registry(); }
  /// The preference-store key of the variable named `key`.
  static std::string SaveKey(std::string_view key);

  /// Test support: empties this type's registry. Variables alive at that
  /// moment are no longer reachable through Update or RestoreAll.
  static void ClearRegistryForTests() { Registry().Clear(); }

 private:
  static DynamicVariableRegistry<T>& Registry();

  T value;
  std::string key_;
  DynamicRange<T> range_;
};

/// The text form a variable of this type writes to the store.
std::string DynamicValueText(bool value);
std::string DynamicValueText(int64_t value);
std::string DynamicValueText(double value);
std::string DynamicValueText(const std::string& value);

/// Test support: empties all four registries.
void ClearDynamicVariableRegistriesForTests();

extern template class DynamicVariableRegistry<bool>;
extern template class DynamicVariableRegistry<int64_t>;
extern template class DynamicVariableRegistry<double>;
extern template class DynamicVariableRegistry<std::string>;
extern template class DynamicVariable<bool>;
extern template class DynamicVariable<int64_t>;
extern template class DynamicVariable<double>;
extern template class DynamicVariable<std::string>;
