/*
 * Checks the text parsers for integers, floating-point numbers and booleans. Each returns an
 * optional, so refused text is told apart from a real 0 or false. Surrounding whitespace is
 * skipped, but the rest must match in full: a leftover character such as the "a" in "12a" refuses
 * the whole text. Out-of-range integers are refused, while doubles and floats that are too large
 * become infinity.
 */
#include "platform/text/parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace rj {
namespace {

TEST(ParseInt, SignDigitsAndSurroundingWhitespaceOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"-0", 0},
      {"007", 7},
      {" \t12\r\n", 12},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},  // overflow
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"1,000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseInt, SixtyFourBitRange) {
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  // The negative range reaches one further than the positive, so parsing the digits as a positive
  // number first and negating afterwards would overflow here.
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
  // The binary form of a local date-time is a large negative number.
  EXPECT_EQ(ParseInt64("-8587393756854775808"), -8587393756854775808LL);
  EXPECT_EQ(ParseInt64("2147483648"), 2147483648LL);
  EXPECT_EQ(ParseInt64(" 5 "), 5);
  EXPECT_EQ(ParseInt64("5L"), std::nullopt);
}

// Text in the invariant form uses a point for decimals and no group separators, whatever the
// current culture is. Of the names for special values, "Infinity" is accepted in either case
// shown, but the short "inf" is not.
TEST(ParseDouble, InvariantDecimalText) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"-2.25", -2.25},
      {"+0.5", 0.5},
      {".5", 0.5},
      {"2.", 2.0},
      {"10", 10.0},
      {"1E+20", 1e20},
      {"1e-5", 1e-5},
      {"1.2345678901234568E+20", 1.2345678901234568e20},
      {"  3.0\t", 3.0},
      {"1e400", std::numeric_limits<double>::infinity()},   // too large
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"Infinity", std::numeric_limits<double>::infinity()},
      {"-infinity", -std::numeric_limits<double>::infinity()},
      {"1,5", std::nullopt},  // decimal comma
      {"1,000.5", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1.5.2", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"inf", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1.5f", std::nullopt},
      {"1 .5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';

  // NaN is unequal to itself, so it cannot go in the table above and is tested with isnan.
  const auto nan = ParseDouble("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  const auto tiny = ParseDouble("-1e-400");
  ASSERT_TRUE(tiny.has_value());
  EXPECT_EQ(*tiny, 0.0);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the minus survived the underflow.
  EXPECT_TRUE(std::signbit(*tiny));
  EXPECT_EQ(ParseDouble("4.9406564584124654E-324"), std::numeric_limits<double>::denorm_min());
  // The exponent alone does not settle the range: the 51 decimal places turn e-270 into 1e-321,
  // which is below the normal range but not zero.
  EXPECT_EQ(ParseDouble("0.000000000000000000000000000000000000000000000000001e-270"), 1e-321);
}

// 16777217 is 2^24 + 1, halfway between two floats, and goes to the even 16777216. In the last
// accepted case the text is about 1e-19 above a halfway point. A double cannot hold that excess,
// so a second rounding would see an exact tie and give 0x3F800000.
TEST(ParseFloat, RoundsOnceToFloat) {
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  EXPECT_EQ(ParseFloat("16777217"), 16777216.0f);
  EXPECT_EQ(ParseFloat("3.4028235E+38"), std::numeric_limits<float>::max());
  EXPECT_EQ(ParseFloat("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ParseFloat("1E-45"), std::numeric_limits<float>::denorm_min());
  // Halfway between two floats in decimal, but just above it in binary:
  // rounding through a double first would land on the lower float.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*ParseFloat("1.00000005960464477550")), 0x3F800001u);
  EXPECT_EQ(ParseFloat("1,5"), std::nullopt);
  EXPECT_EQ(ParseFloat("abc"), std::nullopt);
}

// Whitespace is skipped around the word but not inside it, so "T rue" is refused, and numbers do
// not stand for booleans.
TEST(ParseBool, TrueOrFalseInAnyCase) {
  struct Case {
    const char* text;
    std::optional<bool> value;
  };
  const Case cases[] = {
      {"True", true},   {"False", false}, {"true", true},      {"FALSE", false},
      {" tRuE\n", true}, {"1", std::nullopt}, {"0", std::nullopt}, {"yes", std::nullopt},
      {"", std::nullopt}, {"Truee", std::nullopt}, {"T rue", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBool(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace rj
