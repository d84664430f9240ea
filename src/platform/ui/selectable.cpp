/*
 * Keeps a control's press and interactable state and shows it as a tint on the target graphic.
 * Changes made here push the tint at once, and LateUpdate pushes it again each frame, since a
 * canvas group can change without telling the control.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace rj {

void Selectable::SetInteractable(bool v) {
  interactable_ = v;
  // Dropping the press here means that re-enabling the control mid-press doesn't bring the pressed
  // look back.
  if (!v) pressed_ = false;
  RefreshTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroupState::Of(transform()).interactable; }

void Selectable::SetTargetGraphic(Graphic* g) {
  // The old graphic would otherwise keep the last state tint, since nothing here updates it any
  // more.
  if (Graphic* old = targetGraphic_.Get()) old->SetTint(Color::white());
  targetGraphic_ = Handle<Graphic>(g);
  RefreshTint();
}

Color Selectable::CurrentTint() const {
  if (transition_ == Transition::None) return Color::white();
  Color c = colors_.normalColor;
  // Disabled wins over pressed, which matters when a canvas group blocks a control still held
  // down.
  if (!IsInteractable()) {
    c = colors_.disabledColor;
  } else if (pressed_) {
    c = colors_.pressedColor;
  }
  return c * colors_.colorMultiplier;
}

void Selectable::RefreshTint() {
  if (Graphic* g = targetGraphic_.Get()) g->SetTint(CurrentTint());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  pressed_ = true;
  RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  RefreshTint();
}

void Selectable::Awake() {
  // The usual set-up puts the control on its background image.
  if (!targetGraphic_) targetGraphic_ = Handle<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { RefreshTint(); }

void Selectable::OnDisable() {
  pressed_ = false;
  if (Graphic* g = targetGraphic_.Get()) g->SetTint(Color::white());
}

void Selectable::LateUpdate() { RefreshTint(); }

}  // namespace rj
