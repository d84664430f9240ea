// Prints std::to_chars and std::from_chars results for a table of values and
// texts, one per line. Built natively and for the web (where the floating-point
// conversions come from cmake/web-include/charconv); the two outputs must match.

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Plain to_chars gives the shortest text that reads back to the same value, while the second call
// forces an exponent. The f or d tag keeps a double apart from its narrowed float.
template <typename F>
void PrintTo(F value) {
  char plain[128], scientific[128];
  const auto a = std::to_chars(plain, plain + sizeof plain, value);
  const auto b = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
  // to_chars writes no terminating null, so each length goes in as the precision.
  std::printf("to %s %.*s %.*s\n", sizeof(F) == 4 ? "f" : "d", static_cast<int>(a.ptr - plain), plain,
              static_cast<int>(b.ptr - scientific), scientific);
}

template <typename F>
void PrintFrom(const std::string& text) {
  // A failed parse leaves value untouched, so -7.25, exact in both types, shows in the output.
  F value = static_cast<F>(-7.25);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  const char* ec = r.ec == std::errc() ? "ok" : r.ec == std::errc::invalid_argument ? "invalid" : "range";
  char shown[64];
  const auto s = std::to_chars(shown, shown + sizeof shown, value);
  // used counts the characters consumed: "5e+" stops after the 5, giving used=1 and value=5.
  std::printf("from %s [%s] %s used=%d value=%.*s\n", sizeof(F) == 4 ? "f" : "d", text.c_str(), ec,
              static_cast<int>(r.ptr - text.data()), static_cast<int>(s.ptr - shown), shown);
}

}  // namespace

int main() {
  const std::vector<double> doubles = {0.1, 0.3, 1.0, 100.0, 123456789.0, 1e21, 1e22, 1e-5, 1e-7, 5e-324, 2.2250738585072014e-308,
                                       9007199254740992.0, 1e16, 123.456, -0.0, -1.5, 1.7976931348623157e308, 299792.458,
                                       0.000123, 1234567.0, 4.35, 195.51999999999998};
  for (double d : doubles) {
    PrintTo(d);
    PrintTo(static_cast<float>(d));
  }
  // Values from a fixed sequence of bit patterns.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 3000; ++i) {
    // Unsigned overflow wraps modulo 2^64, so both builds walk the same sequence.
    state = state * 6364136223846793005u + 1442695040888963407u;
    double d;
    float f;
    const std::uint64_t bits = state;
    const std::uint32_t fbits = static_cast<std::uint32_t>(state >> 32);
    std::memcpy(&d, &bits, sizeof d);
    std::memcpy(&f, &fbits, sizeof f);
    // NaN fails d == d, and infinity minus itself is NaN, so only finite patterns print.
    if (d == d && d - d == 0) PrintTo(d);
    if (f == f && f - f == 0) PrintTo(f);
  }
  // Some texts split the two types: 3.5e38 and 1e-46 fit a double but are out of range for a
  // float. A leading plus or space is invalid to from_chars.
  for (const char* text : {"0", "1", "-1", "1.5", ".5", "1.", "5e", "5e+", "5e3", "5E-3", "1e400", "-1e400", "1e-400",
                           "1e-310", "3.4e38", "3.5e38", "1e-46", "inf", "-INF", "infinity", "infin", "nan", "+1", "",
                           "-", ".", "0x10", "12abc", " 1", "0.1000000000000000055511151231257827", "007"}) {
    PrintFrom<double>(text);
    PrintFrom<float>(text);
  }
  return 0;
}
