/*
 * Compares its own kind, as an integer, with the stored onboarding number in Awake and destroys
 * the object on a mismatch.
 */
#include "round/destroy_when_not_my_onboarding.h"

#include "platform/engine/object_functions.h"
#include "round/round_display_common.h"

void DestroyWhenNotMyOnboarding::Awake() {
  if (static_cast<std::int32_t>(type) != round_display::Onboarding()) rj::Destroy(gameObject());
}
