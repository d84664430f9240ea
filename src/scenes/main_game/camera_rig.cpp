#include "scenes/main_game/camera_rig.h"

#include <string>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/math/vector.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blend.h"
#include "platform/render/camera_brain.h"
#include "platform/render/camera_noise.h"
#include "platform/render/virtual_camera.h"
#include "round/camera_set.h"
#include "round/follow_player.h"
#include "round/my_camera.h"
#include "round/section_spawn_manager.h"
#include "scenes/main_game/level.h"
#include "scenes/main_game/track.h"
#include "scenes/scene_kit.h"

namespace main_game {

using scene_kit::AddRoot;

namespace {

rj::VirtualCamera& AddVirtualCamera(rj::Scene& scene, const char* name, rj::GameObject& follow, rj::Vector3 offset,
                                    float fov) {
  rj::GameObject& go = scene.CreateObject(name);
  auto& vcam = go.AddComponent<rj::VirtualCamera>();
  vcam.SetFollow(&follow.transform());
  vcam.SetLookAt(&follow.transform());
  vcam.SetBodyMode(rj::VirtualCamera::BodyMode::Transposer);
  vcam.SetFollowOffset(offset);
  vcam.SetAimMode(rj::VirtualCamera::AimMode::HardLookAt);
  vcam.SetFieldOfView(fov);
  go.SetActive(false);
  return vcam;
}

// Three framings of the vehicle (menu, take-off, flight) from one side.
CameraSet BuildCameraSet(rj::Scene& scene, const char* prefix, rj::GameObject& follow, float side) {
  CameraSet set;
  const std::string p = prefix;
  set.menuVCam = rj::MakeHandle(
      &AddVirtualCamera(scene, (p + "MenuCam").c_str(), follow, {side * 7.0f, 4.0f, 9.0f}, 50.0f));
  // The take-off view rides close behind and above the soapbox, high enough to stay clear of
  // the ramp rising behind it, and follows it tightly as it speeds up.
  rj::VirtualCamera& takeOff =
      AddVirtualCamera(scene, (p + "TakeOffCam").c_str(), follow, rj::Vector3::Scale(kLevel.takeOffCameraOffset, {side, 1, 1}), 55.0f);
  takeOff.SetDamping({kLevel.takeOffCameraDamping, kLevel.takeOffCameraDamping, kLevel.takeOffCameraDamping});
  set.takeOffVCam = rj::MakeHandle(&takeOff);
  rj::VirtualCamera& player =
      AddVirtualCamera(scene, (p + "PlayerCam").c_str(), follow, {side * 14.0f, 6.0f, -10.0f}, 60.0f);
  player.gameObject().AddComponent<rj::CameraNoise>().SetAmplitudeGain(0.0f);
  set.playerVCam = rj::MakeHandle(&player);
  return set;
}

}  // namespace

void BuildCameraRig(rj::Scene& scene, const Track& track, rj::Vector3 start) {
  rj::GameObject& tracker = AddRoot(scene, "VehicleTracker", start);
  tracker.AddComponent<FollowPlayer>();  // finds the chosen vehicle when it starts
  // Sections this far behind the vehicle move ahead of the others.
  rj::GameObject& destruction = scene.CreateObject("SectionDestructionPoint", &tracker.transform());
  destruction.transform().SetLocalPosition({0, 0, -kLevel.recycleBehind});
  track.spawner.destructionPoint = destruction.handle();
  auto& cameras = scene.CreateObject("MyCamera").AddComponent<MyCamera>();
  cameras.cameras = {BuildCameraSet(scene, "Right", tracker, 1.0f), BuildCameraSet(scene, "Left", tracker, -1.0f)};
  cameras.tutorialCameraSet = BuildCameraSet(scene, "Tutorial", tracker, 1.0f);
  rj::GameObject& cameraObject = AddRoot(scene, "MainCamera", {8, start.y + 4, start.z + 9});
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<rj::Camera>();
  camera.SetFarClipPlane(3000.0f);
  camera.SetBackgroundColor(kSkyBottom);
  // The tap cuts from the menu view to the take-off view: a blend from in front of the soapbox to
  // behind it would lose the soapbox, which rolls towards the menu view as "GET READY" shows.
  rj::CameraBlenderSettings blends;
  for (const char* prefix : {"Right", "Left", "Tutorial"}) {
    blends.customBlends.push_back({std::string(prefix) + "MenuCam", std::string(prefix) + "TakeOffCam",
                                   rj::CameraBlendDefinition(rj::CameraBlendStyle::Cut, 0.0f)});
  }
  cameraObject.AddComponent<rj::CameraBrain>().SetCustomBlends(std::move(blends));
}

}  // namespace main_game
