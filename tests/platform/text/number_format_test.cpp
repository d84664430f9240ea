/*
 * Checks how integers are padded, how doubles are rounded and grouped for a culture, and how the
 * culture itself is chosen. A culture can be passed to FormatN0 by name; without one the current
 * culture applies, which SetCurrentCulture overrides.
 */
#include "platform/text/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/text/culture.h"

namespace rj {
namespace {

// The minimum counts digits without the sign, so -7 at 3 digits is "-007". A minimum of 0 or less
// pads nothing. The smallest 64-bit value is included because its magnitude does not fit in the
// signed type.
TEST(FormatD, PadsToTheMinimumDigits) {
  struct Case {
    std::int64_t value;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {7, 3, "007"},     {12, 3, "012"},     {0, 3, "000"},     {999, 3, "999"},
      {1234, 3, "1234"}, {-7, 3, "-007"},    {-1234, 3, "-1234"}, {5, 2, "05"},
      {42, 2, "42"},     {100, 2, "100"},    {3, 0, "3"},       {-3, -1, "-3"},
      {std::numeric_limits<std::int64_t>::min(), 3, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatD(c.value, c.digits), c.text) << c.value << " D" << c.digits;
}

struct N0Case {
  double value;
  const char* enUS;
  const char* deDE;
  const char* frFR;
};

// A half goes to the even neighbour: 999.5 and 1000.5 both give 1000, and -1234.5 gives -1234.
// Rounding comes before grouping, so 999.5 gains a separator, and -0.4 becomes "0" without a minus
// sign.
TEST(FormatN0, RoundsHalvesToEvenWithTheCulturesGrouping) {
  // fr-FR groups with U+202F NARROW NO-BREAK SPACE.
  const N0Case cases[] = {
      {999.5, "1,000", "1.000", "1\u202F000"},
      {1000.5, "1,000", "1.000", "1\u202F000"},
      {2.5, "2", "2", "2"},
      {3.5, "4", "4", "4"},
      {12345.6, "12,346", "12.346", "12\u202F346"},
      {1234567.0, "1,234,567", "1.234.567", "1\u202F234\u202F567"},
      {16777216.0, "16,777,216", "16.777.216", "16\u202F777\u202F216"},
      {0.0, "0", "0", "0"},
      {-0.4, "0", "0", "0"},
      {-2.5, "-2", "-2", "-2"},
      {-1234.5, "-1,234", "-1.234", "-1\u202F234"},
      {-98765.4, "-98,765", "-98.765", "-98\u202F765"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatN0(c.value, "en-US"), c.enUS) << c.value;
    EXPECT_EQ(FormatN0(c.value, "de-DE"), c.deDE) << c.value;
    EXPECT_EQ(FormatN0(c.value, "fr-FR"), c.frFR) << c.value;
  }
}

TEST(FormatN0, GroupsFourDigitsInCulturesWhoseLocaleDataWaitsForFive) {
  struct Case {
    const char* culture;
    double value;
    const char* text;
  };
  // pt-PT and pl group with U+00A0 NO-BREAK SPACE.
  const Case cases[] = {
      {"es-ES", 1234, "1.234"},         {"es-ES", 12345, "12.345"},  {"es-ES", 999, "999"},
      {"pt-PT", 1234, "1\u00A0234"},    {"pl-PL", 1234, "1\u00A0234"}, {"pl-PL", -1000, "-1\u00A0000"},
      {"pt-BR", 1234, "1.234"},         {"en-US", 1234, "1,234"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatN0(c.value, c.culture), c.text) << c.culture << " " << c.value;
}

TEST(FormatN0, UnknownOrMalformedCultureFallsBackToEnglish) {
  for (const char* culture : {"xx-YY", "", "not a culture!", "qqq"}) {
    EXPECT_EQ(FormatN0(1234567.0, culture), "1,234,567") << culture;
  }
  EXPECT_EQ(FormatN0(1234567.0, "de_DE"), "1.234.567") << "POSIX-style separators are accepted";
  EXPECT_EQ(FormatN0(1234567.0, "de"), "1.234.567") << "a language alone is a culture";
}

// The encoding after "." and the modifier after "@" are dropped and "_" becomes "-". The names C
// and POSIX carry no language, so they give en-US, as does an empty locale.
TEST(Culture, FromPosixLocale) {
  struct Case {
    const char* locale;
    const char* culture;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"fr_FR@euro", "fr-FR"}, {"en_GB.ISO-8859-1@x", "en-GB"},
      {"pt_BR", "pt-BR"},       {"de", "de"},            {"C", "en-US"},
      {"C.UTF-8", "en-US"},     {"POSIX", "en-US"},      {"", "en-US"},
  };
  for (const auto& c : cases) EXPECT_EQ(CultureFromPosixLocale(c.locale), c.culture) << c.locale;
}

// The override is shared state, so the test has to clear it for those that run later. An empty
// name returns to the culture found at the start, not to a fixed default.
TEST(Culture, CurrentCultureCanBeOverriddenAndReset) {
  const std::string environment = CurrentCulture();
  SetCurrentCulture("de-DE");
  EXPECT_EQ(CurrentCulture(), "de-DE");
  EXPECT_EQ(FormatN0(12345.6), "12.346");
  SetCurrentCulture("");
  EXPECT_EQ(CurrentCulture(), environment);
}

}  // namespace
}  // namespace rj
