/*
 * Sorts whatever touches the tile, by trigger or collision, into block, cut or ignore, and passes
 * the first two on to the tile.
 */
#include "lawn/cut_grass_on_touch.h"

#include "lawn/grass.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_markers.h"
#include "lawn/obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

void CutGrassOnTouch::OnTriggerEnter(rj::Collider& other) { Touch(other.gameObject()); }

void CutGrassOnTouch::OnCollisionEnter(rj::Collision& collision) {
  if (rj::GameObject* other = collision.gameObject()) Touch(*other);
}

void CutGrassOnTouch::Touch(rj::GameObject& other) {
  // Obstacles are tested first, so an object that is also a mower or blade blocks the tile and
  // does not cut it.
  if (other.GetComponent<Obstacle>()) {
    if (grass) grass->BlockGrass();
  } else if (other.GetComponent<LawnControl>() || other.GetComponent<Blade>()) {
    if (grass) grass->OnGrassCollected();
  } else {
    return;
  }
  gameObject().SetActive(false);
}
