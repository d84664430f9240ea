#pragma once
// LocalizationManager: the table of every translated text of the game, loaded
// once from one language file per language, and the current language that
// GetText answers in. Lives for the whole run (kept across scene loads); a
// later copy removes its own scene object.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/language.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

/// The manager's change event: no argument, raised when the current language
/// number changes.
using OnLanguageChanged = rj::Event<>;


class LocalizationManager : public rj::Component {
 public:
  /// Text returned for a key that no loaded language holds.
  static constexpr std::string_view kUndefined = "Undefined";
  /// Largest language file loaded (bytes); a larger one is skipped unread
  /// with an error. The shipped files are a few kilobytes.
  static constexpr size_t kMaxLanguageFileBytes = 4u << 20;

  /// The live manager, or null before the first one has been created (and
  /// after it has been destroyed).
  static LocalizationManager* Instance();

  /// Language files to load, in order, as paths relative to the asset folder
  /// (read with rj::Resources::LoadText). Set up with the scene, before Awake.
  std::vector<std::string> languageFiles;
  /// The languages loaded from `languageFiles`, in file order (files that could
  /// not be loaded are missing).
  std::vector<Language> languages;
  /// Raised whenever the current language number changes.
  ::OnLanguageChanged OnLanguageChanged;

  /// The language GetText answers in.
  int32_t CurrentLanguageID() const { return currentLanguageID; }
  /// Sets the current language; raises OnLanguageChanged only when `id`
  /// differs from the current one. The number is not checked against the
  /// loaded languages.
  void SetCurrentLanguageID(int32_t id);

  /// The text for `key` (exact, case-sensitive) in the current language; else
  /// in language 0 (English); else "Undefined". Among several loaded languages
  /// with the same number, earlier files win and later ones fill their gaps.
  /// The text is the manager's own: it stays valid until `languages` changes.
  const std::string& GetText(std::string_view key) const;

  /// Adds a no-argument callback to OnLanguageChanged. The callback stays while
  /// the returned connection lives (or until RemoveListener), so it is never
  /// called after its owner is gone.
  [[nodiscard]] rj::ScopedConnection AddListener(std::function<void()> callback);
  /// Removes a callback added with AddListener (a removed one is ignored).
  void RemoveListener(rj::ScopedConnection& listener);

  /// Re-derives the current language: the saved choice when a loaded language
  /// has that number, else the device's system language when loaded, else 0.
  /// Raises OnLanguageChanged once when the result differs from before.
  void UpdateSelectedLanguage();

  /// The number of the device's system language (0 English, 1 Portuguese,
  /// 2 French, 3 Italian, 4 Spanish, 5 Chinese and Chinese Simplified,
  /// 6 Chinese Traditional, 7 Japanese, 8 Korean, 9 German, 10 Turkish,
  /// 11 Russian; any other language 0).
  static int32_t GetSystemLanguage();

  /// Whether a loaded language has the number in currentLanguageID.
  bool HasLanguage() const { return HasLanguageNumber(currentLanguageID); }

  void Awake() override;
  void OnDestroy() override;

 private:
  /// Loads every language file, then chooses the language and starts
  /// following the saved choice.
  void Init();
  bool HasLanguageNumber(int32_t id) const;
  /// First text for `key` among the languages numbered `id`, or null.
  const std::string* FindText(int32_t id, std::string_view key) const;

  int32_t currentLanguageID = 0;
  // UpdateSelectedLanguage on the settings store's language event.
  rj::ScopedConnection selectionListener_;
};
