/*
 * Follows the current yard, which it asks GrassManager for each frame, so a yard switch needs no
 * call to the camera. Position eases towards the goal, while rotation is set at once to the view
 * the goal will have.
 */
#include "lawn/lawn_camera.h"

#include <algorithm>

#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "platform/engine/handle.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/particle_system.h"

void LawnCamera::Awake() {
  if (!instance) instance = rj::MakeHandle(this);
}

void LawnCamera::ShowWinEffect() {
  if (rj::ParticleSystem* effect = winEffect.Get()) {
    // Stopping first lets the burst start over if an earlier one is still running.
    effect->Stop(true);
    effect->Play();
  }
}

void LawnCamera::LateUpdate() {
  const GrassManager* manager = GrassManager::GetInstance();
  const GrassLevel* level = manager ? manager->GetCurrentLevel() : nullptr;
  if (level == nullptr) return;
  const rj::Vector3 centre = level->transform().position();
  const rj::Quaternion heading = rj::Quaternion::Euler(0, level->cameraRotation, 0);
  const rj::Vector3 goal = centre + heading * offset;
  rj::Transform& t = transform();
  // The first frame puts the camera in place; later yards are flown to.
  const float k = placed_ ? std::clamp(followRate * rj::Time::unscaledDeltaTime(), 0.0f, 1.0f) : 1.0f;
  placed_ = true;
  t.SetPosition(rj::Vector3::Lerp(t.position(), goal, k));
  // The yard's horizontal forward serves as the up hint, which still works if offset points
  // straight up and the view straight down.
  t.SetRotation(rj::Quaternion::LookRotation(centre - goal, heading * rj::Vector3::forward()));
}
