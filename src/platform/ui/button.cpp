/*
 * Sends pointer clicks and code presses through one shared check.
 */
#include "platform/ui/button.h"

namespace rj {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace rj
