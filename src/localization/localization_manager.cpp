/*
 * Loads the language tables once, picks the current language and answers text lookups from them.
 * Awake runs Init, which reads the files, derives the language and then subscribes to the settings
 * store, so that a new saved choice runs UpdateSelectedLanguage again. Lookups scan the loaded
 * lists in order, and every change of language reaches listeners through OnLanguageChanged.
 */
#include "localization/localization_manager.h"

#include <optional>
#include <utility>

#include "persistence/settings_save.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/resources.h"
#include "platform/text/format.h"

namespace {

// The live manager; reads as empty once it has been destroyed.
rj::Handle<LocalizationManager> instance;

// A saved choice of -1 means the player never picked a language.
constexpr int32_t kNoChoice = -1;

}  // namespace

LocalizationManager* LocalizationManager::Instance() { return instance.Get(); }

void LocalizationManager::Awake() {
  // A duplicate leaves before Init, so it loads no files and never subscribes to the settings.
  if (LocalizationManager* live = instance.Get(); live != nullptr && live != this) {
    rj::Destroy(gameObject());
    return;
  }
  instance = rj::MakeHandle(this);
  rj::DontDestroyOnLoad(gameObject());
  Init();
}

// The subscribed callback captures `this`, so it must be cut before the manager goes away.
void LocalizationManager::OnDestroy() { selectionListener_.Disconnect(); }

void LocalizationManager::Init() {
  for (const std::string& file : languageFiles) {
    std::string readError;
    const std::optional<std::string> text =
        rj::Resources::LoadText(file, kMaxLanguageFileBytes, &readError);
    // A file that cannot be read or parsed costs only its own language; the loop goes on with the
    // rest.
    if (!text) {
      rj::Log::Error(
          rj::Format("Language file {0} could not be read ({1}); it is skipped.", file, readError));
      continue;
    }
    Language language;
    std::string error;
    if (!Language::Parse(*text, language, error)) {
      rj::Log::Error(
          rj::Format("Language file {0} could not be loaded: {1}; it is skipped.", file, error));
      continue;
    }
    languages.push_back(std::move(language));
  }

  // This has to follow the loading loop, because a choice counts only if a loaded language has its
  // number.
  UpdateSelectedLanguage();

  // Init runs only from Awake, so a settings store that appears later is not subscribed to.
  if (SettingsSave* settings = SettingsSave::GetInstance()) {
    selectionListener_ =
        settings->OnLanguageSelectionChanged.SubscribeScoped([this] { UpdateSelectedLanguage(); });
  } else {
    rj::Log::Error("LocalizationManager: no settings store; the saved language is not followed.");
  }
}

void LocalizationManager::SetCurrentLanguageID(int32_t id) {
  if (id == currentLanguageID) return;
  // The number is set before the event is raised, so listeners that call GetText already get the
  // new language. It is not saved here, and a later UpdateSelectedLanguage replaces it with its
  // own result.
  currentLanguageID = id;
  OnLanguageChanged.Invoke();
}

rj::ScopedConnection LocalizationManager::AddListener(std::function<void()> callback) {
  return OnLanguageChanged.SubscribeScoped(std::move(callback));
}

void LocalizationManager::RemoveListener(rj::ScopedConnection& listener) { listener.Disconnect(); }

void LocalizationManager::UpdateSelectedLanguage() {
  const int32_t old = currentLanguageID;
  const SettingsSave* settings = SettingsSave::GetInstance();
  int32_t chosen = settings != nullptr ? settings->LocalizationSelectedLanguage() : kNoChoice;
  // For example, a saved 5 with no such language loaded is dropped, and a German device then gives
  // 9.
  if (chosen == kNoChoice || !HasLanguageNumber(chosen)) chosen = GetSystemLanguage();
  // The device's number may have no loaded language either: Japanese gives 7, which none of the
  // shipped files carries, so the choice ends at 0.
  if (!HasLanguageNumber(chosen)) chosen = 0;
  // Written directly rather than through SetCurrentLanguageID, so a change
  // raises the event exactly once.
  currentLanguageID = chosen;
  if (currentLanguageID != old) OnLanguageChanged.Invoke();
}

int32_t LocalizationManager::GetSystemLanguage() {
  using rj::SystemLanguage;
  // These numbers must match the "ID" attributes in the language files, since they are compared
  // with languageID.
  switch (rj::Application::systemLanguage()) {
    case SystemLanguage::English: return 0;
    case SystemLanguage::Portuguese: return 1;
    case SystemLanguage::French: return 2;
    case SystemLanguage::Italian: return 3;
    case SystemLanguage::Spanish: return 4;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return 5;
    case SystemLanguage::ChineseTraditional: return 6;
    case SystemLanguage::Japanese: return 7;
    case SystemLanguage::Korean: return 8;
    case SystemLanguage::German: return 9;
    case SystemLanguage::Turkish: return 10;
    case SystemLanguage::Russian: return 11;
    default: return 0;
  }
}

bool LocalizationManager::HasLanguageNumber(int32_t id) const {
  for (const Language& language : languages) {
    if (language.languageID == id) return true;
  }
  return false;
}

const std::string* LocalizationManager::FindText(int32_t id, std::string_view key) const {
  for (const Language& language : languages) {
    // The search does not stop at the first language with this number, so a key missing there can
    // still be found in a later one.
    if (language.languageID != id) continue;
    for (const TextKeyValue& text : language.textKeyValueList) {
      if (text.key == key) return &text.value;
    }
  }
  return nullptr;
}

const std::string& LocalizationManager::GetText(std::string_view key) const {
  // The function returns a reference, so the fallback has to outlive the call; hence a static
  // string.
  static const std::string undefined(kUndefined);
  if (const std::string* text = FindText(currentLanguageID, key)) return *text;
  // When language 0 is already current, a second search would only repeat the first.
  if (currentLanguageID != 0) {
    if (const std::string* text = FindText(0, key)) return *text;
  }
  return undefined;
}
