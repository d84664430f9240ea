/*
 * Copies the vehicle's z in LateUpdate and keeps its own x and y; the vehicle comes from GetCar,
 * which can answer before the selector's Start.
 */
#include "round/follow_player.h"

#include "round/car_selector.h"

void FollowPlayer::Start() { playerTransform = rj::Handle<rj::GameObject>(CarSelector::Instance().GetCar()); }

void FollowPlayer::LateUpdate() {
  const rj::GameObject* vehicle = playerTransform.Get();
  if (vehicle == nullptr) return;
  const rj::Vector3 own = transform().position();
  transform().SetPosition({own.x, own.y, vehicle->transform().position().z});
}
