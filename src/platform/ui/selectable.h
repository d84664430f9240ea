#pragma once
// Selectable: base of the UI controls (Button, Toggle, Slider): the
// interactable flag, press state and the colour tint shown on a target graphic.

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/ui/pointer_events.h"

namespace rj {

class Graphic;

/// Tints for each state of a control; the target graphic's colour is multiplied by them.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
  Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
  float colorMultiplier = 1.0f;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint };

  /// The control's own flag; see IsInteractable for the effective state.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  /// Own flag, and no enclosing canvas group forbids interaction.
  bool IsInteractable() const;
  /// Active in the hierarchy and enabled.
  bool IsActive() const { return isActiveAndEnabled(); }

  /// The graphic that shows the state tint (usually the background image).
  Handle<Graphic> targetGraphic() const { return targetGraphic_; }
  void SetTargetGraphic(Graphic* g);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; RefreshTint(); }
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; RefreshTint(); }

  /// True between a press on this control and the release.
  bool isPressed() const { return pressed_; }
  /// The tint for the current state (white when the transition is None).
  Color CurrentTint() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Keeps the tint in step with canvas groups changed from outside.
  void LateUpdate() override;

 protected:
  Selectable() = default;
  /// Pushes CurrentTint() to the target graphic.
  void RefreshTint();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Handle<Graphic> targetGraphic_;
};

}  // namespace rj
