/*
 * Checks the round kind once, at Start, and requests the object's destruction outside the
 * tutorial.
 */
#include "round/destroy_if_not_tutorial.h"

#include "platform/engine/object_functions.h"
#include "round/round_display_common.h"

void DestroyIfNotTutorial::Start() {
  if (!round_display::IsTutorial()) rj::Destroy(gameObject());
}
