#include "platform/text/to_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rj {
namespace {

// Shortest round-trip digits from the standard library, laid out in the general
// format: fixed notation while the point stays within max(digits, maxDigits)
// places of the first digit and the value is at least 1E-04.
template <typename F>
std::string ShortestText(F value, int roundTripDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";

  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, result.ptr - buffer);  // [-]d[.ddd]e(+|-)dd
  const std::size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

  // `scale`: the number of digits before the decimal point (value = 0.ddd × 10^scale).
  const int scale = exponent + 1;
  const int count = static_cast<int>(digits.size());
  std::string out = negative ? "-" : "";
  if (scale > std::max(count, roundTripDigits) || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    const int shown = scale - 1;
    out += shown < 0 ? "E-" : "E+";
    const int magnitude = std::abs(shown);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (scale <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(scale - count), '0');
  } else {
    out.append(digits, 0, scale);
    out += '.';
    out.append(digits, scale);
  }
  return out;
}

}  // namespace

std::string ToText(std::string_view text) { return std::string(text); }
std::string ToText(const std::string& text) { return text; }
std::string ToText(const char* text) { return text ? std::string(text) : std::string(); }
std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(char value) { return std::string(1, value); }
std::string ToText(float value) { return ShortestText(value, 9); }
std::string ToText(double value) { return ShortestText(value, 17); }

std::string SignedToText(std::int64_t value) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string UnsignedToText(std::uint64_t value) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace rj
