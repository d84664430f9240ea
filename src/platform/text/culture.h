#pragma once
// The device's culture: the name ("en-US", "de-DE", "fr-FR") whose number
// conventions culture-aware formatting follows.

#include <string>
#include <string_view>

namespace rj {

/// The current culture: the one set with SetCurrentCulture, otherwise the one
/// the environment names (LC_ALL, then LC_NUMERIC, then LANG; the first that is
/// set and not empty wins). Main thread only.
const std::string& CurrentCulture();
/// Overrides the current culture; an empty name goes back to the environment's.
void SetCurrentCulture(std::string_view culture);
/// The culture named by a POSIX locale: "de_DE.UTF-8" → "de-DE", "fr_FR@euro"
/// → "fr-FR"; "", "C", "POSIX" (with or without a codeset) → "en-US".
std::string CultureFromPosixLocale(std::string_view locale);

}  // namespace rj
