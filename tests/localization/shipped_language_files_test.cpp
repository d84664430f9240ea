// Checks the language files the game ships in assets/lang.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "localization/language.h"
#include "localization/language_files.h"
#include "localization/localization_manager.h"
#include "localization_fixture.h"
#include "platform/engine/runtime.h"

namespace {

namespace fs = std::filesystem;

// One expected file: its path below the asset folder, the number in its ID and the name in its
// LANG.
struct Shipped {
  const char* file;
  int id;
  const char* name;
};
// The languages the game ships, with the numbers the device languages map to.
const Shipped kShipped[] = {
    {"lang/en.xml", 0, "English"}, {"lang/pt.xml", 1, "Portuguese"}, {"lang/fr.xml", 2, "French"},
    {"lang/it.xml", 3, "Italian"}, {"lang/es.xml", 4, "Spanish"},    {"lang/de.xml", 9, "German"},
};

// Keys the game code asks for by name.
const char* const kCodeKeys[] = {"RAMP_TAP", "RAMP_RESULT_OK", "BEST_SCORE_PREFIX", "LEVEL_PREFIX",
                                 "OFFLINE_EARNINGS_MINUTE_TIME_SUFIX"};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which LoadShipped
// reports as a failure.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Uses EXPECT because ASSERT does not work in a function that returns a value. After a failure the
// caller goes on with an empty Language, so further failures may follow from the first.
Language LoadShipped(const Shipped& shipped) {
  Language language;
  std::string error;
  const std::string text = ReadFile(fs::path(RAMPJET_ASSET_DIR) / shipped.file);
  EXPECT_FALSE(text.empty()) << shipped.file << " is missing or empty";
  EXPECT_TRUE(Language::Parse(text, language, error)) << shipped.file << ": " << error;
  return language;
}

// Every key the game's sources name as a literal: texts asked for with
// GetText (or a caller's LocalizedText wrapper), and the `key` given to label
// components in files that build labels.
std::set<std::string> KeysNamedInSources() {
  // Takes src as the neighbour of the asset folder. This relies on RAMPJET_ASSET_DIR having no
  // trailing slash, since parent_path would then only strip the slash.
  const fs::path sources = fs::path(RAMPJET_ASSET_DIR).parent_path() / "src";
  // The literal must be the only argument: GetText("RAMP_TAP") gives RAMP_TAP, while a call with a
  // variable or a second argument is passed over. Such keys have to be listed in kCodeKeys to be
  // checked.
  const std::regex call(R"re(\b(?:GetText|LocalizedText)\(\s*"([^"]+)"\s*\))re");
  const std::regex labelKey(R"re(\bkey\s*=\s*"([^"]+)")re");
  std::set<std::string> keys;
  auto collect = [&keys](const std::string& text, const std::regex& pattern) {
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
      // Group 1 is the key without its quotes; the set merges keys named in several places.
      keys.insert((*it)[1].str());
    }
  };
  // Throws if the folder does not exist, so a wrong path fails the test instead of yielding no
  // keys.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string text = ReadFile(entry.path());
    collect(text, call);
    // Other code may also assign a literal to something called key, so this pattern runs only on
    // files that mention a label. The search also finds LocalizationUITextWorld, which starts with
    // the same letters.
    if (text.find("LocalizationUIText") != std::string::npos) collect(text, labelKey);
  }
  return keys;
}

TEST(ShippedLanguageFiles, ParseWithTheirNumbersAndNames) {
  // Must come first and stop the test, because the loop indexes both lists with one counter.
  ASSERT_EQ(kShippedLanguageFiles.size(), std::size(kShipped));
  for (std::size_t i = 0; i < std::size(kShipped); ++i) {
    EXPECT_EQ(kShippedLanguageFiles[i], kShipped[i].file) << "the list scenes use";
  }
  for (const Shipped& shipped : kShipped) {
    const Language language = LoadShipped(shipped);
    EXPECT_EQ(language.languageID, shipped.id) << shipped.file;
    EXPECT_EQ(language.languageString, shipped.name) << shipped.file;
  }
}

TEST(ShippedLanguageFiles, HoldTheSameNonEmptyKeysOnceEach) {
  // English has to stay the first row of kShipped, since every file, itself included, is compared
  // with it.
  const Language english = LoadShipped(kShipped[0]);
  std::set<std::string> englishKeys;
  for (const TextKeyValue& text : english.textKeyValueList) englishKeys.insert(text.key);
  // Without any English keys the search for missing ones below would check nothing.
  ASSERT_FALSE(englishKeys.empty());

  for (const Shipped& shipped : kShipped) {
    const Language language = LoadShipped(shipped);
    std::map<std::string, int> seen;
    for (const TextKeyValue& text : language.textKeyValueList) {
      ++seen[text.key];
      EXPECT_FALSE(text.value.empty()) << shipped.file << ": " << text.key << " is empty";
      // A line break or tab here means that the text was wrapped or indented in the XML and would
      // be shown that way.
      EXPECT_EQ(text.value.find_first_of("\n\t"), std::string::npos)
          << shipped.file << ": " << text.key << " holds layout whitespace";
    }
    for (const auto& [key, count] : seen) {
      EXPECT_EQ(count, 1) << shipped.file << ": " << key << " appears " << count << " times";
      // This finds keys that English lacks, and the loop below finds keys that only English has;
      // together they force equal key sets.
      EXPECT_TRUE(englishKeys.count(key)) << shipped.file << ": " << key << " is not in English";
    }
    for (const std::string& key : englishKeys) {
      EXPECT_TRUE(seen.count(key)) << shipped.file << " lacks " << key;
    }
  }
}

TEST(ShippedLanguageFiles, HoldEveryKeyTheCodeAsksFor) {
  // Joins the fixed list with the keys found in the sources, so a new GetText call with a literal
  // is covered without editing this test.
  std::set<std::string> keys(std::begin(kCodeKeys), std::end(kCodeKeys));
  const std::set<std::string> inSources = KeysNamedInSources();
  keys.insert(inSources.begin(), inSources.end());
  for (const Shipped& shipped : kShipped) {
    const Language language = LoadShipped(shipped);
    std::set<std::string> present;
    for (const TextKeyValue& text : language.textKeyValueList) present.insert(text.key);
    for (const std::string& key : keys) EXPECT_TRUE(present.count(key)) << shipped.file << " lacks " << key;
  }
}

class ShippedLanguagesThroughTheManager : public LocalizationFixture {};

TEST_F(ShippedLanguagesThroughTheManager, DeviceLanguagePicksItsFile) {
  struct Case {
    rj::SystemLanguage system;
    const char* tap;
  };
  // Japanese has no shipped file, so it must end up with the English text.
  const Case cases[] = {
      {rj::SystemLanguage::English, "TAP!"},        {rj::SystemLanguage::Portuguese, "TOQUE!"},
      {rj::SystemLanguage::French, "TOUCHEZ\xC2\xA0!"}, {rj::SystemLanguage::Italian, "TOCCA!"},
      {rj::SystemLanguage::Spanish, "\xC2\xA1TOCA!"}, {rj::SystemLanguage::German, "TIPPEN!"},
      {rj::SystemLanguage::Japanese, "TAP!"},
  };
  const std::vector<std::string> files(kShippedLanguageFiles.begin(), kShippedLanguageFiles.end());
  for (const Case& c : cases) {
    ResetWorld();
    // ResetWorld has just pointed the runtime at the temporary folder and set the device to
    // English, so both settings must follow it in every round.
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
    rj::Application::SetSystemLanguage(c.system);
    CreateSettings();
    rj::LogCapture log;
    LocalizationManager& manager = CreateManager(files);
    EXPECT_EQ(manager.languages.size(), std::size(kShipped));
    // The manager's message about a skipped file begins with these words, so zero means that all
    // of them loaded.
    EXPECT_EQ(log.CountContaining("Language file"), 0);
    EXPECT_EQ(manager.GetText("RAMP_TAP"), c.tap);
  }
}

}  // namespace
