#pragma once
// Culture-invariant parsing of the texts the game writes: stored values and
// server answers. Never follows the process's C locale. Surrounding whitespace
// (space, tab, CR, LF, VT, FF) is allowed; anything else that does not fit
// yields nullopt.

#include <cstdint>
#include <optional>
#include <string_view>

namespace rj {

/// An optional '+' or '-' and decimal digits only ("12", "-7", " +3 "); nullopt
/// when empty, malformed or outside the 32-bit range.
std::optional<std::int32_t> ParseInt32(std::string_view text);
/// As ParseInt32, over the 64-bit range.
std::optional<std::int64_t> ParseInt64(std::string_view text);
/// A decimal number with '.' as the decimal point and an optional exponent
/// ("1.5", "-.5", "2.", "1E+20", "1e-5"), or "NaN" / "Infinity" / "-Infinity"
/// in any letter case. No group separators: "1,5" is rejected. Magnitudes too
/// large for a double read as ±Infinity, too small as ±0.
std::optional<double> ParseDouble(std::string_view text);
/// As ParseDouble, rounded once, directly to a float.
std::optional<float> ParseFloat(std::string_view text);
/// "True" or "False" in any letter case.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace rj
