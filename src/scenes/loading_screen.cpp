/*
 * Fills the start-up scene with one root object per run-wide component, then builds a progress
 * display and gives its slider and label to the scene loader.
 */
#include "scenes/loading_screen.h"

#include <iterator>

#include "core/game_settings_manager.h"
#include "frontend/scene_loader.h"
#include "localization/language_files.h"
#include "localization/localization_manager.h"
#include "persistence/settings_save.h"
#include "persistence/time_measuring_script.h"
#include "platform/engine/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/game_scenes.h"
#include "scenes/services.h"
#include "scenes/ui_builder.h"

// LoadGameSettings runs before the GameSettingsManager object exists, because an assignment
// evaluates its right side first, so it cannot rely on that component.
void BuildLoadingScreen(rj::Scene& scene) {
  // Run-wide components, each on its own root so it can be kept across loads.
  scene.CreateObject("GameSettingsManager").AddComponent<GameSettingsManager>().settings = LoadGameSettings();
  scene.CreateObject("SettingsSave").AddComponent<SettingsSave>();
  scene.CreateObject("TimeMeasuringScript").AddComponent<TimeMeasuringScript>();
  auto& localization = scene.CreateObject("LocalizationManager").AddComponent<LocalizationManager>();
  // Replaces the whole list, so entries added earlier would be lost.
  localization.languageFiles.assign(std::begin(kShippedLanguageFiles), std::end(kShippedLanguageFiles));
  BuildRunWideServices(scene);

  // The loader's screen: a progress bar and its percentage.
  UiBuilder ui(scene, "LoadingCanvas");
  // The bar spans heights 0.45 to 0.5 and the label starts at 0.52, leaving a gap of 0.02 between
  // them.
  rj::Slider& slider = ui.AddSlider(ui.root(), "LoadingSlider", {0.1f, 0.45f}, {0.9f, 0.5f});
  rj::Text& label = ui.AddText(ui.root(), "LoadingText", "0%", {0.1f, 0.52f}, {0.9f, 0.6f}, 48);
  auto& loader = scene.CreateObject("SceneLoader").AddComponent<SceneLoader>();
  loader.loadingSlider = rj::MakeHandle(slider);
  loader.loadingText = rj::MakeHandle(label);
}
