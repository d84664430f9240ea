/*
 * Drives LocalizationManager through real language files in the fixture's temporary folder.
 * Settings are created first, then the manager, which loads its files and picks a language before
 * CreateManager returns; later choices reach it through the settings store's change event. The
 * tests cover text lookup, the choice at start and afterwards, broken files, the single instance
 * across scenes, and unsubscribing on destruction. An event counter, subscribed before the manager
 * wakes, tells real changes from repeated ones.
 */
#include "localization/localization_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "localization_fixture.h"
#include "persistence/settings_save.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"

namespace {

using rj::SystemLanguage;

class LocalizationManagerTest : public LocalizationFixture {};

// A lookup tries the files of the current number in load order, then those of English (0), then
// gives "Undefined". Two files share number 3 to show that they act as one language: A comes from
// the first, C from the second.
TEST_F(LocalizationManagerTest, GetTextFallsBackToEnglishThenUndefined) {
  CreateSettings();
  const std::vector<std::string> files = {
      WriteAsset("en.xml", LanguageXml(0, "English", {{"A", "A-en"}, {"B", "B-en"}, {"ONLY_EN", "en"}})),
      WriteAsset("it.xml", LanguageXml(3, "Italian", {{"A", "A-it"}})),
      WriteAsset("it2.xml", LanguageXml(3, "Italian", {{"C", "C-it2"}, {"A", "A-it2"}})),
  };
  LocalizationManager& manager = CreateManager(files);

  struct Case {
    int language;
    const char* key;
    const char* expected;
    const char* why;
  };
  const Case cases[] = {
      {3, "A", "A-it", "the first file of a number wins"},
      {3, "C", "C-it2", "a later file of the same number fills the gap"},
      {3, "ONLY_EN", "en", "missing in the current language: English"},
      {3, "MISSING", "Undefined", "missing everywhere"},
      {3, "a", "Undefined", "keys are case-sensitive"},
      {0, "A", "A-en", "English itself"},
      {0, "C", "Undefined", "English does not borrow from other languages"},
      {0, "MISSING", "Undefined", "missing everywhere while English is current"},
      {7, "B", "B-en", "a current number with no file still falls back to English"},
  };
  for (const Case& c : cases) {
    // Sets the number directly, past the settings store, which is how the 7 row can select a
    // language that has no file.
    manager.SetCurrentLanguageID(c.language);
    EXPECT_EQ(manager.GetText(c.key), c.expected) << c.why;
  }
}

// The order of choice is the saved number if it is loaded, then the device language if it is
// loaded, then 0. For example, saved 5 with {0, 2} loaded on a French device skips 5 and takes 2.
TEST_F(LocalizationManagerTest, ChoosesTheLanguageAtStart) {
  struct Case {
    const char* why;
    std::optional<int> saved;  // nullopt: never chosen (stored as -1)
    SystemLanguage system;
    std::vector<int> loaded;
    int expected;
    // The current number starts at 0, so an event is expected only in rows whose result is
    // something else.
    int eventsAtStart;
  };
  const Case cases[] = {
      {"no choice: the device language", std::nullopt, SystemLanguage::German, {0, 9}, 9, 1},
      {"choice not loaded, device language not loaded", 4, SystemLanguage::Korean, {0, 9}, 0, 0},
      {"a valid choice beats the device", 2, SystemLanguage::German, {0, 2, 9}, 2, 1},
      {"a stale choice falls to the device", 5, SystemLanguage::French, {0, 2}, 2, 1},
      {"a choice of -1 stored explicitly", -1, SystemLanguage::Italian, {0, 3}, 3, 1},
      {"unknown device language", std::nullopt, SystemLanguage::Dutch, {0, 9}, 0, 0},
      {"Chinese maps to 5", std::nullopt, SystemLanguage::Chinese, {0, 5, 6}, 5, 1},
      {"Simplified Chinese maps to 5", std::nullopt, SystemLanguage::ChineseSimplified, {0, 5, 6}, 5, 1},
      {"Traditional Chinese maps to 6", std::nullopt, SystemLanguage::ChineseTraditional, {0, 5, 6}, 6, 1},
      {"Russian maps to 11", std::nullopt, SystemLanguage::Russian, {0, 11}, 11, 1},
      {"no English file: still 0 when nothing fits", std::nullopt, SystemLanguage::French, {9}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears the saved choice of the previous row. It also sets the device back to English, so the
    // row's own device language has to be set after it.
    ResetWorld();
    rj::Application::SetSystemLanguage(c.system);
    CreateSettings(c.saved);
    std::vector<std::string> files;
    for (int id : c.loaded) files.push_back(WriteLanguage(id, {"K"}));
    int events = 0;
    LocalizationManager& manager = CreateManager(files, &events);
    EXPECT_EQ(manager.CurrentLanguageID(), c.expected);
    EXPECT_EQ(events, c.eventsAtStart);
    // False only in the last row, where 0 is current but just 9 is loaded.
    EXPECT_EQ(manager.HasLanguage(),
              std::find(c.loaded.begin(), c.loaded.end(), c.expected) != c.loaded.end());
  }
}

// The current number goes 0, 2, 0, 9, 42, and each of these four moves raises one event; the calls
// in between resolve to the number already current and raise none.
TEST_F(LocalizationManagerTest, FollowsTheSavedChoiceAndRaisesOnlyOnChange) {
  SettingsSave& settings = CreateSettings();
  int events = 0;
  LocalizationManager& manager =
      CreateManager({WriteLanguage(0, {"K"}), WriteLanguage(2, {"K"}), WriteLanguage(9, {"K"})}, &events);
  ASSERT_EQ(manager.CurrentLanguageID(), 0);
  ASSERT_EQ(events, 0);

  settings.SetLocalizationSelectedLanguage(2);
  EXPECT_EQ(manager.CurrentLanguageID(), 2);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(manager.GetText("K"), "K-2");

  settings.SetLocalizationSelectedLanguage(2);  // the current choice again
  EXPECT_EQ(events, 1);

  settings.SetLocalizationSelectedLanguage(4);  // not loaded: back to the device (English)
  EXPECT_EQ(manager.CurrentLanguageID(), 0);
  EXPECT_EQ(events, 2);

  rj::Application::SetSystemLanguage(SystemLanguage::English);
  settings.SetLocalizationSelectedLanguage(5);  // not loaded either, result still 0: nothing raised
  EXPECT_EQ(manager.CurrentLanguageID(), 0);
  EXPECT_EQ(events, 2);

  // The saved choice is still 5, which is not loaded, so deriving again goes on to the device
  // language and finds German, 9.
  rj::Application::SetSystemLanguage(SystemLanguage::German);
  manager.UpdateSelectedLanguage();  // the device language is read at every re-derivation
  EXPECT_EQ(manager.CurrentLanguageID(), 9);
  EXPECT_EQ(events, 3);

  manager.SetCurrentLanguageID(9);
  EXPECT_EQ(events, 3) << "writing the same number raises nothing";
  manager.SetCurrentLanguageID(42);
  EXPECT_EQ(manager.CurrentLanguageID(), 42) << "the property does not check the number";
  EXPECT_EQ(events, 4);
  // No file has number 42, so the lookup goes straight to the English text.
  EXPECT_EQ(manager.GetText("K"), "K-0");
}

// Five of the seven files must fail, each in its own way: cut off, absent, a text without a key, a
// number that is not one, and too large. Good files stand first and last, so loading has to carry
// on past every failure.
TEST_F(LocalizationManagerTest, BrokenFilesAreSkippedAndTheRestStillWorks) {
  SettingsSave& settings = CreateSettings(2);
  const std::vector<std::string> files = {
      WriteLanguage(0, {"K", "ONLY_EN"}),
      WriteAsset("lang/broken.xml", "<Language ID=\"4\" LANG=\"Spanish\"><Text key=\"K\">roto"),
      "lang/missing.xml",
      WriteAsset("lang/nokey.xml",
                 "<Language ID=\"3\" LANG=\"Italian\"><Text key=\"K\">K-3</Text><Text>x</Text></Language>"),
      WriteAsset("lang/badid.xml", "<Language ID=\"four\" LANG=\"Spanish\"/>"),
      WriteAsset("lang/huge.xml", "<Language ID=\"1\" LANG=\"Portuguese\"><Text key=\"K\">"),
      WriteLanguage(2, {"K"}),
  };
  // 130 MB (sparse: it costs no disk), refused by its size before any of it is read.
  std::filesystem::resize_file(assets_ / "lang/huge.xml", 130u << 20);
  // Capturing has to start before the manager is created, because the files are read during its
  // creation.
  rj::LogCapture log;
  int events = 0;
  LocalizationManager& manager = CreateManager(files, &events);

  // An assert, because the next lines index both entries.
  ASSERT_EQ(manager.languages.size(), 2u);
  EXPECT_EQ(manager.languages[0].languageID, 0);
  EXPECT_EQ(manager.languages[1].languageID, 2) << "files after a broken one still load";
  // 130 << 20 is 136314880 and the limit, 4194304, is 4 << 20. Both numbers are part of the
  // message, so a change to the limit or to the resize above has to be repeated here.
  EXPECT_EQ(log.Count("Language file lang/huge.xml could not be read (is 136314880 bytes, over the "
                      "limit of 4194304); it is skipped."),
            1);
  // Exactly one error must name each file: none would hide the failure, and two would report it
  // twice.
  for (const char* file : {"lang/broken.xml", "lang/missing.xml", "lang/nokey.xml", "lang/badid.xml",
                           "lang/huge.xml"}) {
    int errors = 0;
    for (const rj::LogLine& line : log.lines()) {
      if (line.level == rj::LogLevel::Error && line.text.find(file) != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 1) << file;
  }

  EXPECT_EQ(manager.CurrentLanguageID(), 2) << "the saved choice is still applied";
  EXPECT_EQ(events, 1);
  EXPECT_EQ(manager.GetText("ONLY_EN"), "ONLY_EN-0");
  // Number 3 belongs to nokey.xml, whose first text is fine; one bad text refuses the whole file.
  // The choice therefore falls to the English device.
  settings.SetLocalizationSelectedLanguage(3);  // the broken Italian file: not loaded
  EXPECT_EQ(manager.CurrentLanguageID(), 0) << "and later choices are still followed";
  EXPECT_EQ(events, 2);
}

TEST_F(LocalizationManagerTest, OneManagerLivesAcrossScenesAndCopiesRemoveThemselves) {
  // An empty scene, so whatever exists after the load was carried over from before.
  rj::SceneManager::RegisterScene("Next", [](rj::Scene&) {});
  CreateSettings();
  LocalizationManager& first = CreateManager({WriteLanguage(0, {"K"})});
  ASSERT_EQ(LocalizationManager::Instance(), &first);

  rj::LogCapture log;
  // This file does not exist, and trying to read it would log an error with its name, as
  // lang/missing.xml does in the test above. No such line means that the copy did not even try.
  LocalizationManager& copy = CreateManager({"lang/never-read.xml"});
  // The copy is gone after the frames below, so its reference must not be used then; the handle
  // can still be tested.
  rj::Handle<rj::GameObject> copyObject = rj::MakeHandle(copy.gameObject());
  EXPECT_EQ(LocalizationManager::Instance(), &first);
  EXPECT_TRUE(copy.languages.empty()) << "a copy loads nothing";
  EXPECT_EQ(log.CountContaining("never-read"), 0);

  rj::SceneManager::LoadScene("Next");
  rj::Engine::Instance().RunFrames(2);
  EXPECT_FALSE(copyObject) << "the copy removed its whole scene object";
  // An assert, because the next line uses the reference to the first manager, which is valid only
  // if that manager survived the load.
  ASSERT_EQ(LocalizationManager::Instance(), &first) << "kept across the scene load";
  EXPECT_EQ(first.GetText("K"), "K-0");
}

TEST_F(LocalizationManagerTest, DestroyedManagerStopsFollowingTheSettings) {
  SettingsSave& settings = CreateSettings();
  // Compared as a difference, so the test does not depend on who else listens to the settings.
  const std::size_t listenersBefore = settings.OnLanguageSelectionChanged.count();
  LocalizationManager& manager = CreateManager({WriteLanguage(0, {"K"}), WriteLanguage(2, {"K"})});
  EXPECT_EQ(settings.OnLanguageSelectionChanged.count(), listenersBefore + 1);

  rj::Destroy(manager.gameObject());
  // Gives the destruction a frame to finish before the checks.
  rj::Engine::Instance().RunFrames(1);
  EXPECT_EQ(LocalizationManager::Instance(), nullptr);
  EXPECT_EQ(settings.OnLanguageSelectionChanged.count(), listenersBefore);
  settings.SetLocalizationSelectedLanguage(2);  // must not reach the destroyed manager
}

}  // namespace
