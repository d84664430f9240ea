/*
 * Keeps one process-wide list of named tuning variables per value type and moves values between
 * those lists, the callers and the preference store. A constructor enters the object in its type's
 * list and the destructor takes it out again. Update and RestoreAll both find variables through
 * that list and assign only after the range check. Update stores the text from ToString, so the
 * parser handed to RestoreAll must be able to read that form back. Nothing here locks, so calls
 * that touch one type's list must not overlap across threads.
 */
#include "tuning/dynamic_variable.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/text/format.h"
#include "platform/text/to_text.h"

std::string DynamicValueText(bool value) { return rj::ToText(value); }
std::string DynamicValueText(int64_t value) { return rj::ToText(value); }
std::string DynamicValueText(double value) { return rj::ToText(value); }
std::string DynamicValueText(const std::string& value) { return value; }

// Needed so that Update and RestoreAll compile for this type; its range accepts everything, so
// their refusal warnings are not reached.
std::string DescribeRange(const DynamicRange<bool>&) { return "any"; }
std::string DescribeRange(const DynamicRange<std::string>&) { return "any"; }
// An end the range leaves open is written "...".
std::string DescribeRange(const DynamicRange<int64_t>& range) {
  // A default range holds the type's own limits, so an end equal to it counts as open: min 0 with
  // max left alone gives "[0, ...]".
  const DynamicRange<int64_t> open;
  return "[" + (range.min == open.min ? std::string("...") : rj::ToText(range.min)) + ", " +
         (range.max == open.max ? std::string("...") : rj::ToText(range.max)) + "]";
}
std::string DescribeRange(const DynamicRange<double>& range) {
  const DynamicRange<double> open;
  return std::string(range.minExclusive ? "(" : "[") +
         (range.min == open.min ? std::string("...") : rj::ToText(range.min)) + ", " +
         (range.max == open.max ? std::string("...") : rj::ToText(range.max)) + "], finite";
}

template <typename T>
DynamicVariable<T>* DynamicVariableRegistry<T>::Find(std::string_view name) const {
  // Add refuses a taken name, so the first match is the only one.
  for (const Entry& entry : entries_) {
    if (entry.first == name) return entry.second;
  }
  return nullptr;
}

template <typename T>
bool DynamicVariableRegistry<T>::Add(std::string name, DynamicVariable<T>* variable) {
  if (Find(name) != nullptr) return false;
  entries_.emplace_back(std::move(name), variable);
  return true;
}

template <typename T>
void DynamicVariableRegistry<T>::Remove(const DynamicVariable<T>* variable) {
  // Matches the pointer, not the name: destroying a duplicate that Add refused must not evict the
  // variable that holds the name.
  std::erase_if(entries_, [variable](const Entry& entry) { return entry.second == variable; });
}

template <typename T>
DynamicVariableRegistry<T>& DynamicVariable<T>::Registry() {
  // Never destroyed: variables declared as statics elsewhere may unregister
  // during shutdown, after this function's statics would have gone.
  static auto* registry = new DynamicVariableRegistry<T>();
  return *registry;
}

template <typename T>
DynamicVariable<T>::DynamicVariable(std::string key, T defaultValue, DynamicRange<T> range)
    : value(std::move(defaultValue)), key_(std::move(key)), range_(range) {
  // Add receives a copy because key_ is still needed for the warning and for Key(). The default
  // value is not checked against the range.
  if (!Registry().Add(key_, this)) {
    rj::Log::Warning(rj::Format(
        "A dynamic variable with name {0} already exists. Please carefully remove any duplicate "
        "before going live.",
        key_));
  }
}

template <typename T>
DynamicVariable<T>::~DynamicVariable() {
  Registry().Remove(this);
}

template <typename T>
std::string DynamicVariable<T>::ToString() const {
  return DynamicValueText(value);
}

template <typename T>
std::string DynamicVariable<T>::SaveKey(std::string_view key) {
  return rj::Format(SAVE_KEY_FORMAT, key);
}

template <typename T>
void DynamicVariable<T>::Update(const std::string& key, T newValue) {
  // Searches this type's list only; a name registered under another type counts as unknown.
  DynamicVariable<T>* variable = Registry().Find(key);
  if (variable == nullptr) {
    rj::Log::Warning(rj::Format(
        "No dynamic variable named {0}. Please click the \"Setup\" button in settings to update "
        "your dynamic variables.",
        key));
    return;
  }
  if (!variable->range_.Contains(newValue)) {
    rj::Log::Warning(rj::Format(
        "Refused value {1} for dynamic variable {0}: outside its valid range {2}; it keeps {3}.", key,
        DynamicValueText(newValue), DescribeRange(variable->range_), variable->ToString()));
    return;
  }
  // The assignment has to come first, since ToString on the next line reads the new value.
  variable->value = std::move(newValue);
  rj::Prefs().SetString(SaveKey(key), variable->ToString());
}

template <typename T>
void DynamicVariable<T>::RestoreAll(const ParseMethod& parser) {
  rj::PreferenceStore& store = rj::Prefs();
  // The loop walks the live list, so the parser must not create or destroy variables of this type.
  for (const auto& [name, variable] : Registry().Entries()) {
    const std::string saveKey = SaveKey(name);
    if (!store.HasKey(saveKey)) continue;
    const std::string text = store.GetString(saveKey);
    // An unreadable entry stays in the store, unlike an out-of-range one, which is deleted below.
    std::optional<T> parsed = parser(text);
    if (!parsed) {
      // One bad entry must not cost the others their stored values, nor stop
      // the launch from fetching fresh ones.
      rj::Log::Warning(rj::Format(
          "Stored value \"{1}\" under {0} could not be read; dynamic variable {2} keeps its "
          "current value.",
          saveKey, text, name));
      continue;
    }
    if (!variable->range_.Contains(*parsed)) {
      // Written by a build that took any value: it must not come back at
      // every launch.
      rj::Log::Warning(rj::Format(
          "Refused stored value {1} under {0}: outside the valid range {2} of dynamic variable {3}, which "
          "keeps {4}; the entry is removed.",
          saveKey, DynamicValueText(*parsed), DescribeRange(variable->range_), name, variable->ToString()));
      store.DeleteKey(saveKey);
      continue;
    }
    // Assigned directly rather than through Update, as the store already holds this value.
    variable->value = std::move(*parsed);
  }
}

void ClearDynamicVariableRegistriesForTests() {
  // Only the lists are emptied; stored entries and the variables' values remain. Destroying such a
  // variable later is harmless, because Remove then finds nothing to erase.
  DynamicVariable<bool>::ClearRegistryForTests();
  DynamicVariable<int64_t>::ClearRegistryForTests();
  DynamicVariable<double>::ClearRegistryForTests();
  DynamicVariable<std::string>::ClearRegistryForTests();
}

// The template members are defined in this file, so each value type has to be instantiated here. A
// further type also needs its extern declarations in the header and its own DynamicValueText and
// DescribeRange overloads.
template class DynamicVariableRegistry<bool>;
template class DynamicVariableRegistry<int64_t>;
template class DynamicVariableRegistry<double>;
template class DynamicVariableRegistry<std::string>;
template class DynamicVariable<bool>;
template class DynamicVariable<int64_t>;
template class DynamicVariable<double>;
template class DynamicVariable<std::string>;
