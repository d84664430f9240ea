/*
 * Turns text into numbers and booleans, with one template for integers and one for floating point
 * that the exported functions instantiate by type. Both trim first, handle a leading '+'
 * themselves because std::from_chars rejects it, and then require the conversion to use up the
 * whole remaining text. A text that does not fit comes back as nullopt, and no state is kept
 * between calls.
 */
#include "platform/text/parse.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace rj {
namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Narrows the view without copying, so the result points into the caller's text. Whitespace alone
// becomes an empty view, which the callers have to allow for.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only `text` is folded, so `lower` must already be in lower case. Folding covers A to Z alone and
// so does not depend on a locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  // from_chars takes a '-' but not a '+'; one sign at most.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // A '-' stays in place for from_chars and is skipped only for this check. After a removed '+' it
  // is not skipped, so "+-5" fails the digit test.
  const std::size_t firstDigit = !plus && !text.empty() && text.front() == '-' ? 1 : 0;
  if (text.size() <= firstDigit || !IsDigit(text[firstDigit])) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Covers both overflow (ec) and leftovers: "12a" converts to 12 but stops before the 'a'.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Whether a decimal text whose conversion was out of range was too large (as
// opposed to too small): the decimal exponent of its first significant digit.
bool IsTooLarge(std::string_view number) {
  // Expects text that from_chars has already matched in full, so only digits can follow the
  // exponent's sign.
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) {
      exponent = exponent * 10 + (c - '0');
      if (exponent > 1'000'000'000) break;  // far beyond any double either way
    }
    if (negative) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const std::size_t firstNonZero = whole.find_first_not_of('0');
  if (firstNonZero != std::string_view::npos) {
    // "123.4e400" has three whole digits, so 2 is added and the exponent becomes 402: too large.
    exponent += static_cast<long long>(whole.size() - firstNonZero) - 1;
  } else if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    // "0.001e-400" has its first significant digit in the third decimal place, so 3 is subtracted,
    // giving -403: too small.
    exponent -= static_cast<long long>(fraction.find_first_not_of('0')) + 1;
  }
  return exponent > 0;
}

template <typename F>
std::optional<F> ParseFloating(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Applied by multiplication at the end, so "-0" keeps its sign and yields -0.
  const F sign = negative ? F(-1) : F(1);
  if (EqualsIgnoringCase(text, "infinity")) return sign * std::numeric_limits<F>::infinity();
  if (EqualsIgnoringCase(text, "nan")) return std::numeric_limits<F>::quiet_NaN();
  // Only digits and '.' may start a number here: this turns away the "inf",
  // "nan(...)" and hexadecimal spellings that from_chars would accept.
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return std::nullopt;
  F value{};
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Tested before the range error, because from_chars reports the end of the number even then:
  // "1e999x" is rejected, not read as infinity. A lone "." also ends here.
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    return sign * (IsTooLarge(text) ? std::numeric_limits<F>::infinity() : F(0));
  }
  if (ec != std::errc()) return std::nullopt;
  return sign * value;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

}  // namespace rj
