/*
 * Picks one camera set when the scene wakes and then moves through its views by switching their
 * game objects on and off. Awake fills the three view handles and the noise handle that the other
 * methods work on, so Start can aim the views at the selected car. The take-off view is meant to
 * come before the player view, since each switch turns off just the view preceding it.
 */
#include "round/my_camera.h"

#include "core/customization_manager.h"
#include "platform/render/camera_noise.h"
#include "platform/render/virtual_camera.h"
#include "round/car_selector.h"
#include "round/round_display_common.h"

namespace {

void SetViewActive(const rj::Handle<rj::VirtualCamera>& view, bool active) {
  if (rj::VirtualCamera* camera = view.Get()) camera->gameObject().SetActive(active);
}

bool ViewActive(const rj::Handle<rj::VirtualCamera>& view) {
  const rj::VirtualCamera* camera = view.Get();
  return camera != nullptr && camera->gameObject().activeSelf();
}

void Retarget(const rj::Handle<rj::VirtualCamera>& view, rj::Transform* target) {
  rj::VirtualCamera* camera = view.Get();
  if (camera == nullptr) return;
  // Only the targets a view already uses are moved; a view framed without
  // one keeps none.
  if (camera->LookAt() != nullptr) camera->SetLookAt(target);
  if (camera->Follow() != nullptr) camera->SetFollow(target);
}

}  // namespace

void MyCamera::Awake() {
  // Stays empty if there is no set to choose; the later view calls then do nothing.
  CameraSet chosen;
  if (lockFirstCamera) {
    if (!cameras.empty()) chosen = cameras.front();
  } else if (round_display::IsTutorial()) {
    chosen = tutorialCameraSet;
  } else {
    const std::int32_t selection = round_display::CameraSelection();
    // The developer menu stores only indexes of existing sets; anything else
    // falls back to the first set rather than leaving the round without views.
    if (selection >= 0 && static_cast<std::size_t>(selection) < cameras.size()) {
      chosen = cameras[static_cast<std::size_t>(selection)];
    } else if (!cameras.empty()) {
      chosen = cameras.front();
    }
  }

  // Views of all selectable sets go off first, so one left active in the scene cannot compete with
  // the chosen menu view.
  for (const CameraSet& set : cameras) {
    SetViewActive(set.menuVCam, false);
    SetViewActive(set.takeOffVCam, false);
    SetViewActive(set.playerVCam, false);
  }

  menuVCam = chosen.menuVCam;
  takeOffVCam = chosen.takeOffVCam;
  playerVCam = chosen.playerVCam;
  SetViewActive(menuVCam, true);
  SetViewActive(takeOffVCam, false);
  SetViewActive(playerVCam, false);

  playervCamNoise.Reset();
  if (rj::VirtualCamera* player = playerVCam.Get()) {
    // The noise may sit on the view itself or on a child. If neither has one, the handle stays
    // empty and a shake only waits.
    rj::CameraNoise* noise = player->GetComponent<rj::CameraNoise>();
    if (noise == nullptr) noise = player->GetComponentInChildren<rj::CameraNoise>(true);
    playervCamNoise = rj::Handle<rj::CameraNoise>(noise);
  }
}

void MyCamera::Start() {
  // With no car, the views keep the targets they have.
  if (rj::GameObject* car = CarSelector::Instance().GetCar()) UpdateCameraTarget(&car->transform());
}

void MyCamera::UpdateCameraTarget(rj::Transform* newTarget) {
  Retarget(menuVCam, newTarget);
  Retarget(takeOffVCam, newTarget);
  Retarget(playerVCam, newTarget);
}

void MyCamera::ActivateTakeOffCamera() {
  if (ViewActive(takeOffVCam)) return;
  SetViewActive(menuVCam, false);
  SetViewActive(takeOffVCam, true);
}

void MyCamera::ActivatePlayerCam() {
  // The vehicle calls this in every physics step past the ramp, so repeats must return early.
  if (ViewActive(playerVCam)) return;
  // The menu view is not touched here; ActivateTakeOffCamera has to have turned it off.
  SetViewActive(takeOffVCam, false);
  SetViewActive(playerVCam, true);
}

void MyCamera::ShakePlayerCamera() { StartCoroutine(ShakePlayerCameraRoutine()); }

rj::Routine MyCamera::ShakePlayerCameraRoutine() {
  const CustomizationManager& custom = CustomizationManager::Instance();
  const float duration = custom.cameraShakeDuration;
  if (rj::CameraNoise* noise = playervCamNoise.Get()) {
    noise->SetAmplitudeGain(custom.cameraShakeAmplitude);
    noise->SetFrequencyGain(custom.cameraShakeFrequency);
  }
  co_await rj::WaitForSeconds{duration};
  // The handle is resolved again because the noise component may have been destroyed during the
  // wait.
  if (rj::CameraNoise* noise = playervCamNoise.Get()) {
    noise->SetAmplitudeGain(0.0f);
    noise->SetFrequencyGain(0.0f);
  }
}
