#pragma once
// MyCamera: switches between the menu, take-off and player views of the chosen
// camera set as the round moves on, retargets them (to the thrown character
// after a crash landing) and shakes the player view on landing.

#include <vector>

#include "core/scene_singleton.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "round/camera_set.h"

namespace rj {
class CameraNoise;
class VirtualCamera;
}  // namespace rj

class MyCamera : public SceneSingleton<MyCamera> {
 public:
  /// Always use the first set (set with the scene).
  bool lockFirstCamera = false;
  /// The set used in the tutorial round (set with the scene).
  CameraSet tutorialCameraSet;
  /// The selectable sets (set with the scene).
  std::vector<CameraSet> cameras;
  /// The three views of the chosen set.
  rj::Handle<rj::VirtualCamera> menuVCam;
  rj::Handle<rj::VirtualCamera> takeOffVCam;
  rj::Handle<rj::VirtualCamera> playerVCam;
  /// The player view's noise component (camera shake); may be empty.
  rj::Handle<rj::CameraNoise> playervCamNoise;

  /// Menu view off, take-off view on (nothing when the take-off view is already active).
  void ActivateTakeOffCamera();
  /// Take-off view off, player view on (nothing when the player view is already active).
  void ActivatePlayerCam();
  /// Points the look-at and follow targets that the three views have at `newTarget`.
  void UpdateCameraTarget(rj::Transform* newTarget);
  /// Starts one shake of the player view.
  void ShakePlayerCamera();
  /// One shake: the scene's amplitude and frequency gains for the shake
  /// duration (scaled seconds), then both gains 0.
  rj::Routine ShakePlayerCameraRoutine();

  void Awake() override;
  void Start() override;
};
