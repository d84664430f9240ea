/*
 * Counts down in unscaled time, so slowing or pausing game time does not delay it, and ignores
 * clicks until the count is below zero.
 */
#include "round/clickto_hide_tutorial.h"

#include "platform/engine/time.h"

void ClicktoHideTutorial::Update() { timeout -= rj::Time::unscaledDeltaTime(); }

void ClicktoHideTutorial::OnTutorialClick() {
  if (timeout < 0.0f) gameObject().SetActive(false);
}
