/*
 * Sets the player's end-ramp flag when a collider that FindPlayer resolves to a player enters, and
 * clears it on exit; other colliders are ignored.
 */
#include "round/boost_end_ramp.h"

#include "platform/physics/collider.h"
#include "round/player.h"
#include "round/vehicle_lookup.h"

void BoostEndRamp::OnTriggerEnter(rj::Collider& other) {
  if (Player* player = FindPlayer(other.gameObject())) player->SetIsEndRamp(true);
}

void BoostEndRamp::OnTriggerExit(rj::Collider& other) {
  if (Player* player = FindPlayer(other.gameObject())) player->SetIsEndRamp(false);
}
