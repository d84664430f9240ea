/*
 * Pins down the exact strings ToText gives for bools, text, characters, integers, floats and
 * doubles. Two tables pair floating-point values with their expected text, covering the switch to
 * exponent form and the non-finite values. A last test sends pseudo-random doubles through ToText
 * and back through ParseDouble, so the pair must agree bit for bit.
 */
#include "platform/text/to_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/text/parse.h"

namespace rj {
namespace {

TEST(ToText, TextBoolAndIntegers) {
  EXPECT_EQ(ToText(true), "True");
  EXPECT_EQ(ToText(false), "False");
  EXPECT_EQ(ToText("abc"), "abc");
  EXPECT_EQ(ToText(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(ToText(std::string_view("view")), "view");
  EXPECT_EQ(ToText(std::string("str")), "str");
  EXPECT_EQ(ToText('x'), "x");
  EXPECT_EQ(ToText(0), "0");
  EXPECT_EQ(ToText(-42), "-42");
  // The 8-bit integer types are usually character types underneath, yet they must print as
  // numbers, unlike 'x' above.
  EXPECT_EQ(ToText(static_cast<std::int8_t>(-5)), "-5");
  EXPECT_EQ(ToText(static_cast<std::uint8_t>(200)), "200");
  // The minimum has no positive counterpart in 64 bits, so a conversion that negated first would
  // overflow here.
  EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

struct DoubleCase {
  double value;
  const char* text;
};

// Rows are compared as text, which lets NaN be checked although it never equals itself, and tells
// -0 from 0.
TEST(ToText, DoubleIsShortestRoundTripInGeneralNotation) {
  const DoubleCase cases[] = {
      {1.0, "1"},
      {0.5, "0.5"},
      {-60.0, "-60"},                      // few digits, no switch to "-6E+01"
      {0.1 + 0.2, "0.30000000000000004"},  // needs all 17 digits
      {1.0 / 3.0, "0.3333333333333333"},
      {1234.5678, "1234.5678"},
      {0.0001, "0.0001"},                  // smallest magnitude still in fixed notation
      {0.00001, "1E-05"},
      {0.000123, "0.000123"},
      {1.5e-7, "1.5E-07"},
      {1e16, "10000000000000000"},         // 17 digits before the point still fixed
      {1e17, "1E+17"},
      {1e20, "1E+20"},
      {123456789012345680000.0, "1.2345678901234568E+20"},
      {9007199254740992.0, "9007199254740992"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
      {-0.0, "-0"},
      {0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

struct FloatCase {
  float value;
  const char* text;
};

// Widening to double first would break these rows. The float nearest 123456789 is 123456792, but
// the digits 12345679 are enough to identify it, so the last place is filled with a zero.
TEST(ToText, FloatUsesItsOwnShortestDigits) {
  const FloatCase cases[] = {
      {0.1f, "0.1"},  // not the double digits 0.10000000149011612
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456790"},  // 9 digits before the point: still fixed
      {1e9f, "1E+09"},
      {1e-5f, "1E-05"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {-2.5f, "-2.5"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

TEST(ToText, DoubleTextParsesBackToTheSameBits) {
  // A spread of magnitudes and digit counts, including both notations' edges.
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 2000; ++i) {
    bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    const double value = std::bit_cast<double>(bits);
    // NaN has many bit patterns but one text, so its exact bits cannot come back.
    if (std::isnan(value)) continue;
    const auto back = ParseDouble(ToText(value));
    // Ends the test before an empty result would be dereferenced below.
    ASSERT_TRUE(back.has_value()) << ToText(value);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), bits) << ToText(value);
  }
}

}  // namespace
}  // namespace rj
