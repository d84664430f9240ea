#include "game_setup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "frontend/scene_loader.h"
#include "persistence/settings_save.h"
#include "platform/engine/log_file.h"
#include "platform/engine/process_state.h"
#include "platform/engine/runtime.h"
#include "platform/engine/wall_clock.h"
#include "platform/render/render_driver.h"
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

/// The log file of the current set-up; replaced by the next one.
std::unique_ptr<rj::LogFile>& RunLog() {
  // The log's own state is made first, so it outlives the file's sink at exit.
  static std::unique_ptr<rj::LogFile> log = (rj::Log::RemoveSink(0), nullptr);
  return log;
}

}  // namespace

bool SetUpGame(const GameSetup& setup) {
  rj::ResetProcessState();

  std::error_code ec;
  std::filesystem::create_directories(setup.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot use data folder %s: %s\n", setup.dataDir.c_str(), ec.message().c_str());
    return false;
  }
  RunLog().reset();
  if (!setup.logFileName.empty()) {
    RunLog() = rj::LogFile::Open((std::filesystem::path(setup.dataDir) / setup.logFileName).string());
    if (!RunLog()) std::fprintf(stderr, "cannot write the log file %s in %s\n", setup.logFileName.c_str(), setup.dataDir.c_str());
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
  rj::RenderDriver::SetDrawing(!setup.headless);
  rj::WallClock::Set(setup.clockShiftSeconds != 0 ? std::make_shared<rj::ShiftedWallClock>(setup.clockShiftSeconds)
                                                  : nullptr);

  if (!setup.configServer.empty()) KRSDK::Settings::OverrideHostAddress(setup.configServer);
  if (!setup.caFile.empty()) KRSDK::Settings::OverrideCaFile(setup.caFile);
  KRSDK::Config::InstallLaunchHook();
  RegisterGameScenes();
  // The game sets its own frame rate when its settings load; until then every
  // way of running it steps at the same 30 frames a second.
  rj::Time::SetTargetFrameRate(30);
  return true;
}

void LoadFirstScene() { rj::SceneManager::LoadScene("LoadingScreen"); }

void LoadFirstScene(const std::string& scene) {
  if (scene.empty() || scene == "LoadingScreen") return LoadFirstScene();
  // Until the asked scene has been reached, every loading screen leads to it
  // (the consent screen, once accepted, returns through the loading screen).
  auto reached = std::make_shared<bool>(false);
  rj::SceneManager::sceneLoaded().Subscribe([scene, reached](rj::Scene& loaded, rj::LoadSceneMode) {
    if (*reached) return;
    if (loaded.name() == scene) {
      *reached = true;
      return;
    }
    if (loaded.name() != "LoadingScreen") return;
    for (SceneLoader* loader : rj::FindObjectsOfType<SceneLoader>()) loader->nextScene = scene;
    const SettingsSave* save = SettingsSave::GetInstance();
    if (!save || !save->GDPRAgreed())
      rj::Log::Warning("The terms are not accepted in this data folder: the consent screen comes before " + scene);
  });
  LoadFirstScene();
}
