/*
 * Passes the entry and exit of a vehicle on to the player as a plain on/off flag, ignoring
 * colliders for which FindPlayer finds no player.
 */
#include "round/double_gravity_area.h"

#include "platform/physics/collider.h"
#include "round/player.h"
#include "round/vehicle_lookup.h"

void DoubleGravityArea::OnTriggerEnter(rj::Collider& other) {
  if (Player* player = FindPlayer(other.gameObject())) player->SetIncreaseGravity(true);
}

void DoubleGravityArea::OnTriggerExit(rj::Collider& other) {
  if (Player* player = FindPlayer(other.gameObject())) player->SetIncreaseGravity(false);
}
