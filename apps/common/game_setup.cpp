#include "game_setup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/engine/runtime.h"
#include "platform/engine/wall_clock.h"
#include "platform/sdk/haptics.h"
#if defined(__EMSCRIPTEN__)
#include "platform/store/file_preference_store.h"
#else
#include "platform/store/sqlite_preference_store.h"
#endif
#include "platform/text/culture.h"
#include "scenes/game_scenes.h"
#include "tuning/config.h"
#include "tuning/settings.h"

namespace {

const char* LocaleFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) return v;
  }
  return "";
}

}  // namespace

bool SetUpGame(const GameSetup& setup) {
  rj::Engine::Instance().Reset();
  rj::Haptics::Reset();

  std::error_code ec;
  std::filesystem::create_directories(setup.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot use data folder %s: %s\n", setup.dataDir.c_str(), ec.message().c_str());
    return false;
  }
  rj::Application::SetPersistentDataPath(setup.dataDir);
#if defined(__EMSCRIPTEN__)
  // The browser's data folder is kept in IndexedDB; SQLite is not built there.
  rj::SetPrefs(rj::FilePreferenceStore::OpenInFolder(setup.dataDir));
#else
  rj::SetPrefs(rj::SqlitePreferenceStore::OpenInFolder(setup.dataDir));
#endif
  rj::Resources::SetAssetDirectory(setup.assetDir.empty() ? std::string(RAMPJET_ASSET_DIR) : setup.assetDir);
  rj::Application::SetSystemLanguage(rj::SystemLanguageFromLocale(LocaleFromEnvironment()));
  rj::Screen::SetResolution(setup.screenWidth, setup.screenHeight);
  rj::Random::InitState(static_cast<int>(setup.seed));
  rj::WallClock::Set(setup.clockShiftSeconds != 0 ? std::make_shared<rj::ShiftedWallClock>(setup.clockShiftSeconds)
                                                  : nullptr);

  if (!setup.configServer.empty()) KRSDK::Settings::OverrideHostAddress(setup.configServer);
  if (!setup.caFile.empty()) KRSDK::Settings::OverrideCaFile(setup.caFile);
  KRSDK::Config::InstallLaunchHook();
  RegisterGameScenes();
  return true;
}

void LoadFirstScene() { rj::SceneManager::LoadScene("LoadingScreen"); }
