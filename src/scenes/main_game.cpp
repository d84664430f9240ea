#include "scenes/main_game.h"

#include "core/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/math/vector.h"
#include "scenes/decor_props.h"
#include "scenes/frontend_ui.h"
#include "scenes/garage_ui.h"
#include "scenes/main_game/camera_rig.h"
#include "scenes/main_game/level.h"
#include "scenes/main_game/overlay.h"
#include "scenes/main_game/track.h"
#include "scenes/main_game/vehicles.h"
#include "scenes/menus.h"
#include "scenes/services.h"

void BuildMainGame(rj::Scene& scene) {
  using namespace main_game;
  SetSkyAndFog();
  BuildCustomization(scene);
  // The tutorial comes before the cameras: the camera rig asks it which set to use.
  BuildTutorial(scene);
  // Upgrades (their curves come from the tuning table when they are created).
  BuildUpgrades(scene);
  const Track track = BuildTrack(scene);
  const rj::Vector3 start = BuildVehicles(scene, track);
  BuildScore(scene, track.rampEnd);
  // The round driver and its menus.
  auto& game = scene.CreateObject("GameManager").AddComponent<GameManager>();
  BuildSessionRecording(scene);
  BuildCameraRig(scene, track, start);
  BuildOverlay(scene, game);
  BuildMenus(scene, game);
  BuildGarage(scene, game);      // opened from a button on the main menu
  BuildFrontendUi(scene, game);  // after the menus: its settings button sits on the main menu
  BuildModalStack(scene, game);  // after every screen it watches
  BuildProps(scene, track.profile);
  AddDecor(scene);
}
