#pragma once
// The platform's default text of a value, culture-invariant, as the game writes
// values into log lines, stored texts and "{0}" placeholders:
// - text types as they are (a null const char* is the empty text);
// - bool as "True" / "False";
// - char as the character itself; every other integer type in plain decimal;
// - float and double as the shortest text that reads back to the same value,
//   in general notation: "1", "0.5", "-0", "1E+20", "1E-05", "NaN", "Infinity",
//   "-Infinity". Scientific notation is used for magnitudes below 1E-04, and
//   when the integer part would need more than max(significant digits, 9)
//   digits for a float, max(significant digits, 17) for a double.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace rj {

std::string ToText(std::string_view text);
std::string ToText(const std::string& text);
std::string ToText(const char* text);
std::string ToText(bool value);
std::string ToText(char value);
std::string ToText(float value);
std::string ToText(double value);

std::string SignedToText(std::int64_t value);
std::string UnsignedToText(std::uint64_t value);

/// Integers other than bool and char: plain decimal, with a leading '-' when negative.
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
  if constexpr (std::is_signed_v<T>) {
    return SignedToText(static_cast<std::int64_t>(value));
  } else {
    return UnsignedToText(static_cast<std::uint64_t>(value));
  }
}

}  // namespace rj
