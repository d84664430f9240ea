/*
 * Resolves the current culture from an override that callers may set and a process reset clears,
 * falling back to a name derived once from the environment's POSIX locale.
 */
#include "platform/text/culture.h"

#include <cstdlib>
#include <optional>

#include "platform/engine/process_state.h"

namespace rj {
namespace {

std::optional<std::string>& Override() {
  static std::optional<std::string> culture;
  return culture;
}

[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { Override().reset(); });

std::string FromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return CultureFromPosixLocale(value);
  }
  return CultureFromPosixLocale("");
}

}  // namespace

std::string CultureFromPosixLocale(std::string_view locale) {
  // Cutting the codeset and modifier first lets "C.UTF-8" match "C" below; with neither present,
  // find_first_of gives npos and the whole name stays.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "en-US";
  std::string culture(locale);
  for (char& c : culture) {
    if (c == '_') c = '-';
  }
  return culture;
}

// The reference may point into the override, so copy the string if it must outlive a later
// SetCurrentCulture.
const std::string& CurrentCulture() {
  // The environment is read once: it does not change while the game runs.
  static const std::string environment = FromEnvironment();
  const auto& set = Override();
  return set ? *set : environment;
}

void SetCurrentCulture(std::string_view culture) {
  if (culture.empty()) {
    Override().reset();
  } else {
    Override() = std::string(culture);
  }
}

}  // namespace rj
