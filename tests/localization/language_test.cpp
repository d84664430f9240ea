/*
 * Checks Language::Parse on XML held in string literals: what it stores from a good file, what it
 * does without a display name, and which inputs it refuses. Each case passes a Language and an
 * error string by reference, and the return value tells which of the two to look at. Nothing here
 * needs the runtime or an asset folder, so these are plain tests without a fixture.
 */
#include "localization/language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LanguageParse, ReadsIdNameAndTextsInFileOrder) {
  Language language;
  std::string error;
  ASSERT_TRUE(Language::Parse(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Language ID=\" 2 \" LANG=\"French\">\n"
      "  <!-- comments are not texts -->\n"
      "  <Text key=\"RAMP_TAP\">TOUCHEZ\xC2\xA0!</Text>\n"
      "  <anything key=\"NESTED\">Vite <b>vite</b> !</anything>\n"
      "  <Text key=\"EMPTY\"/>\n"
      "  <Text key=\"RAMP_TAP\">second</Text>\n"
      "</Language>\n",
      language, error))
      << error;
  // The attribute is " 2 " with blanks on both sides, so this also holds the parser to trimming
  // the number.
  EXPECT_EQ(language.languageID, 2);
  EXPECT_EQ(language.languageString, "French");
  // The XML comment adds no entry, which leaves RAMP_TAP, NESTED, EMPTY and the second RAMP_TAP.
  // The assert must come before the lines below, which index 0 to 3.
  ASSERT_EQ(language.textKeyValueList.size(), 4u) << "child element names are not looked at";
  EXPECT_EQ(language.textKeyValueList[0].key, "RAMP_TAP");
  EXPECT_EQ(language.textKeyValueList[0].value, "TOUCHEZ\xC2\xA0!");
  EXPECT_EQ(language.textKeyValueList[1].value, "Vite vite !") << "all text inside, concatenated";
  EXPECT_EQ(language.textKeyValueList[2].value, "");
  EXPECT_EQ(language.textKeyValueList[3].value, "second") << "duplicates are kept in file order";
}

TEST(LanguageParse, MissingDisplayNameLeavesItEmpty) {
  Language language;
  std::string error;
  ASSERT_TRUE(Language::Parse("<Language ID=\"-3\"><t key=\"K\">v</t></Language>", language, error));
  EXPECT_EQ(language.languageID, -3);
  EXPECT_EQ(language.languageString, "");
}

TEST(LanguageParse, RefusesBrokenFilesAndLeavesTheOutputUntouched) {
  struct Case {
    const char* why;
    const char* text;
  };
  // 2147483648 is one more than the largest signed 32-bit number. "text without key" puts a good
  // text before the bad one, so a parser that filled the output as it went would be caught.
  const Case cases[] = {
      {"not XML", "ID=0 LANG=English"},
      {"cut off", "<Language ID=\"0\" LANG=\"English\"><t key=\"A\">a</t>"},
      {"root is not Language", "<Languages ID=\"0\" LANG=\"English\"/>"},
      {"root name is case-sensitive", "<language ID=\"0\" LANG=\"English\"/>"},
      {"Language is not the root", "<root><Language ID=\"0\" LANG=\"English\"/></root>"},
      {"no ID", "<Language LANG=\"English\"/>"},
      {"ID not a number", "<Language ID=\"en\" LANG=\"English\"/>"},
      {"ID with a fraction", "<Language ID=\"1.0\" LANG=\"English\"/>"},
      {"ID beyond 32 bits", "<Language ID=\"2147483648\" LANG=\"English\"/>"},
      {"empty ID", "<Language ID=\"\" LANG=\"English\"/>"},
      {"text without key", "<Language ID=\"0\" LANG=\"English\"><t key=\"A\">a</t><t>b</t></Language>"},
      {"key attribute is case-sensitive", "<Language ID=\"0\" LANG=\"English\"><t KEY=\"A\">a</t></Language>"},
  };
  for (const Case& c : cases) {
    Language language;
    // Marks the output with values that none of the texts contain, so a partial write or a reset
    // shows up below.
    language.languageID = 42;
    language.textKeyValueList.push_back({"KEEP", "me"});
    std::string error;
    EXPECT_FALSE(Language::Parse(c.text, language, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_EQ(language.languageID, 42) << c.why;
    EXPECT_EQ(language.textKeyValueList.size(), 1u) << c.why;
  }
}

}  // namespace
