/*
 * Checks that Format puts the text of argument n, counted from zero, in place of {n}, and that it
 * copies a malformed or out-of-range placeholder as written instead of failing.
 */
#include "platform/text/format.h"

#include <gtest/gtest.h>

namespace rj {
namespace {

TEST(Format, PlaceholdersByIndex) {
  EXPECT_EQ(Format("{0} of {1}", 3, 7), "3 of 7");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
  EXPECT_EQ(Format("{0}", true), "True");
  EXPECT_EQ(Format("{0}/{1}", 0.5, 2.5f), "0.5/2.5");
  EXPECT_EQ(Format("DV_{0}", std::string("F_DRAG")), "DV_F_DRAG");
  EXPECT_EQ(Format("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten");
}

TEST(Format, BracesEscapesAndMalformedPlaceholdersAreKept) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  // One argument, "x", is passed, so only index 0 is valid. In "{{{0}}}" the first two braces give
  // "{", then {0} gives x, and the last two give "}".
  const Case cases[] = {
      {"{{0}}", "{0}"},        // escapes, not a placeholder
      {"{{{0}}}", "{x}"},      // escape, placeholder, escape
      {"a}}b{{c", "a}b{c"},
      {"{1}", "{1}"},          // index out of range: left as written
      {"{99999999999999999999}", "{99999999999999999999}"},
      {"{}", "{}"},
      {"{x}", "{x}"},
      {"{0", "{0"},
      {"0}", "0}"},
      {"{-1}", "{-1}"},
      {"{ 0}", "{ 0}"},
      {"end{", "end{"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, "x"), c.expected) << c.pattern;
}

// Replacing one index after another over the whole text would give "bb" here.
TEST(Format, ArgumentTextIsNotScannedAgain) {
  EXPECT_EQ(Format("{0}{1}", "{1}", "b"), "{1}b");
}

}  // namespace
}  // namespace rj
