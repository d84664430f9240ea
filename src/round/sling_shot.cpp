/*
 * Draws the vehicle back to a target z, holds it seated on the ramp while it waits, and animates
 * the band after release. Start measures the rest positions and launches the PullBack routine,
 * which changes only z; FixedUpdate then corrects height and pitch through Seat. Update ties the
 * band to the vehicle until it crosses the rest line, when Swing takes over the band. LetGo has to
 * be called while the body's z is still frozen, since Seat does nothing afterwards.
 */
#include "round/sling_shot.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "economy/upgrades_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "round/car_selector.h"

void SlingShot::Awake() { instance_ = rj::MakeHandle(this); }

float SlingShot::MoveBackDistance() {
  const RampUpgrade* ramp = UpgradesManager::Instance().rampUpgrade.Get();
  return ramp ? ramp->moveBackPerLevel * static_cast<float>(ramp->upgradeCount) : 0.0f;
}

void SlingShot::Start() {
  bounceTimer = 0.0f;
  isBouncing = false;
  rj::LineRenderer* line = GetComponentInChildren<rj::LineRenderer>();
  slign = rj::MakeHandle(line);
  if (line != nullptr) {
    line->SetStartWidth(lineRenderWidth);
    line->SetEndWidth(lineRenderWidth);
  }
  rj::GameObject* vehicle = CarSelector::Instance().GetCar();
  car = vehicle ? vehicle->handle() : rj::Handle<rj::GameObject>();
  if (line == nullptr || vehicle == nullptr) return;

  leftCarPos = line->GetPosition(1);
  rightCarPos = line->GetPosition(2);
  const float carZ = vehicle->transform().position().z;
  // Keeps the band at a constant offset from the vehicle. With the band at -5 and the vehicle at
  // 20, dz is -25, so the band reaches its rest line when the vehicle is at 25.
  dz = leftCarPos.z - carZ;
  rj::GameObject* back = backpart.Get();
  backpartPos = back ? back->transform().localPosition() : rj::Vector3::zero();
  backpartPos.z = leftCarPos.z;
  if (back) back->transform().SetLocalPosition(backpartPos);
  if (rj::GameObject* holder = characterContainer.Get()) holder->transform().SetLocalPosition(backpartPos);
  startCarPos = carZ;
  targetDistance = startCarPos - MoveBackDistance();
  pullBack_ = StartCoroutine(PullBack());
}

void SlingShot::UpdateDistance() {
  // Measured from the starting z, not the current one, so repeated purchases do not add up their
  // distances.
  const float target = startCarPos - MoveBackDistance();
  if (std::fabs(target - targetDistance) <= 0.1f) return;
  // One pull-back at a time, so two quick purchases still move at moveBackSpeed.
  if (pullBack_) StopCoroutine(pullBack_);
  targetDistance = target;
  pullBack_ = StartCoroutine(PullBack());
}

rj::Routine SlingShot::PullBack() {
  while (true) {
    rj::GameObject* vehicle = car.Get();
    if (vehicle == nullptr) co_return;
    rj::Vector3 p = vehicle->transform().position();
    if (!(p.z > targetDistance)) co_return;
    // Once the round has started the vehicle is the player's: pulling it back
    // against the ramp push would hold it on the ramp for ever.
    if (GameManager::Instance().gameState != GameState::menu) co_return;
    // The clamp prevents overshoot: from 10.1 with target 10, a 0.02 s frame at speed 20 would
    // reach 9.7, but the vehicle stops at 10.
    p.z = std::max(p.z - rj::Time::deltaTime() * moveBackSpeed, targetDistance);
    vehicle->transform().SetPosition(p);
    co_await rj::NextFrame{};
  }
}

void SlingShot::FixedUpdate() { Seat(); }

// The frozen z constraint is what marks the vehicle as waiting. Once it is lifted, this leaves
// position and velocity to the physics.
bool SlingShot::Seat() {
  rj::GameObject* vehicle = car.Get();
  rj::Rigidbody* body = vehicle ? vehicle->GetComponent<rj::Rigidbody>() : nullptr;
  if (body == nullptr || !rampSurfaceAt ||
      !HasAll(body->constraints(), rj::RigidbodyConstraints::FreezePositionZ))
    return false;
  rj::Vector3 p = vehicle->transform().position();
  const RampSurface surface = rampSurfaceAt(p.z);
  p.y = surface.height + seatHeight;
  body->SetPosition(p);
  body->SetRotation(rj::Quaternion::Euler(surface.slope, 0, 0));
  body->SetVelocity(rj::Vector3::zero());
  body->SetAngularVelocity(rj::Vector3::zero());
  return true;
}

void SlingShot::LetGo() {
  if (pullBack_) StopCoroutine(pullBack_);
  rj::GameObject* vehicle = car.Get();
  if (vehicle == nullptr) return;
  rj::Vector3 p = vehicle->transform().position();
  // A vehicle already at the target needs no move and keeps the pose from its last seating.
  if (!(p.z > targetDistance)) return;
  p.z = targetDistance;
  vehicle->transform().SetPosition(p);
  // The jump in z changes the ramp height and slope under the vehicle, so it is seated again at
  // once instead of waiting for the next physics step.
  Seat();
}

void SlingShot::SetBandZ(float z, bool moveCharacters) {
  leftCarPos.z = z;
  rightCarPos.z = z;
  if (rj::LineRenderer* line = slign.Get()) {
    line->SetPosition(1, leftCarPos);
    line->SetPosition(2, rightCarPos);
  }
  backpartPos.z = z;
  if (rj::GameObject* back = backpart.Get()) back->transform().SetLocalPosition(backpartPos);
  if (moveCharacters)
    if (rj::GameObject* holder = characterContainer.Get()) holder->transform().SetLocalPosition(backpartPos);
}

void SlingShot::Update() {
  if (isBouncing) return;
  rj::GameObject* vehicle = car.Get();
  if (vehicle == nullptr || !slign) return;
  const float z = vehicle->transform().position().z + dz;
  if (z <= 0.0f) {
    SetBandZ(z, true);
  } else {
    // Set before the swing starts and cleared only in Start, so the band is released once and
    // Update no longer competes with Swing for its position.
    isBouncing = true;
    StartCoroutine(Swing());
  }
}

rj::Routine SlingShot::Swing() {
  while (true) {
    bounceTimer += rj::Time::deltaTime();
    if (!(bounceTimer < duration)) co_return;
    // The sine gives the swing and the last factor fades it linearly. Halfway through a 5 s swing
    // with bounceDistance 10, the band moves at most 5 units from rest.
    const float z = bounceDistance * (std::sin(bounceTimer * bounceSpeed) * (1.0f - bounceTimer / duration));
    // The character holder is left out, so it stays where it was when the band was released.
    SetBandZ(z, false);
    co_await rj::NextFrame{};
  }
}

void SlingShot::ReleaseCharacters() {
  rj::GameObject* holder = characterContainer.Get();
  if (holder == nullptr) return;
  for (rj::Animator* animator : holder->GetComponentsInChildren<rj::Animator>()) {
    animator->SetTrigger("fall");
    // Detached characters no longer follow the holder, so later moves of it cannot drag them along
    // as they fall.
    animator->transform().SetParent(nullptr, true);
  }
}
