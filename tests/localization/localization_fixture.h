#pragma once
// A clean runtime with a private asset folder for language files, an
// in-memory preference store, a settings store and helpers that build a
// localization manager the way a scene does (fields set before Awake).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "localization/localization_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"

class LocalizationFixture : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "rampjet-lang-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    assets_ = pattern;
    ResetWorld();
  }

  /// Empties the runtime and the preference store; the device speaks English.
  void ResetWorld() {
    rj::Engine::Instance().Reset();
    rj::SetPrefs(nullptr);
    rj::Resources::SetAssetDirectory(assets_.string());
    rj::Application::SetSystemLanguage(rj::SystemLanguage::English);
  }

  void TearDown() override {
    RampjetTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(assets_, ignored);
  }

  /// The text of a language file with the given number, name and texts.
  static std::string LanguageXml(int id, const std::string& name,
                                 const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language ID=\"" +
                      std::to_string(id) + "\" LANG=\"" + name + "\">\n";
    for (const auto& [key, value] : texts) xml += "  <Text key=\"" + key + "\">" + value + "</Text>\n";
    return xml + "</Language>\n";
  }

  /// Writes `text` to "<assets>/<relativePath>"; returns the relative path.
  std::string WriteAsset(const std::string& relativePath, const std::string& text) {
    const std::filesystem::path path = assets_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return relativePath;
  }

  /// Writes a language file "lang/<id>.xml" holding one text per key ("<key>-<id>").
  std::string WriteLanguage(int id, const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& key : keys) texts.emplace_back(key, key + "-" + std::to_string(id));
    return WriteAsset("lang/" + std::to_string(id) + ".xml",
                      LanguageXml(id, "Language" + std::to_string(id), texts));
  }

  /// Creates the settings store; `savedChoice` is written to the preference
  /// store first (nullopt: a fresh install without a saved choice).
  SettingsSave& CreateSettings(std::optional<int> savedChoice = std::nullopt) {
    if (savedChoice) rj::Prefs().SetInt(SettingsSave::LOCALIZATION_SELECTED_LANGUAGE, *savedChoice);
    return rj::GameObject::Create("Settings").AddComponent<SettingsSave>();
  }

  /// Creates a manager whose files are set before it wakes up; `events`, when
  /// given, counts OnLanguageChanged from before Awake on.
  LocalizationManager& CreateManager(std::vector<std::string> files, int* events = nullptr) {
    rj::ObjectTemplate recipe{"Localization", [files, events](rj::GameObject& root) {
                                auto& manager = root.AddComponent<LocalizationManager>();
                                manager.languageFiles = files;
                                if (events) manager.OnLanguageChanged.Subscribe([events] { ++*events; });
                              }};
    return *rj::Instantiate(recipe).GetComponent<LocalizationManager>();
  }

  std::filesystem::path assets_;
};
