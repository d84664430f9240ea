#pragma once
// Graphic: base of the UI elements that draw something (Image, Text) and
// that the event system can hit.

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/ui/hit_inputs.h"

namespace rj {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  /// The element's own colour.
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Whether the element can be hit by the pointer.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { ui_detail::SetHitInput(raycastTarget_, v); }

  /// Colour a selectable's transition applies on top of color() (white = none).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  /// Extra alpha a toggle uses to show or hide its check mark (1 = shown).
  float canvasAlpha() const { return canvasAlpha_; }
  void SetCanvasAlpha(float a) { canvasAlpha_ = a; }

  /// The canvas that lays this graphic out (the topmost above it), or null.
  Canvas* canvas() const;
  /// The RectTransform on the same object, or null.
  RectTransform* rectTransform() const;

  /// The kind bit every Graphic carries (Component::kinds).
  static std::uint32_t KindBit();

  void OnEnable() final { ui_detail::MarkHitInputsChanged(); }
  void OnDisable() final { ui_detail::MarkHitInputsChanged(); }

 protected:
  explicit Graphic(Color initial = Color::white()) : color_(initial) { AddKind(KindBit()); }

 private:
  Color color_;
  Color tint_ = Color::white();
  float canvasAlpha_ = 1.0f;
  bool raycastTarget_ = true;
  ui_detail::HitInputMark mark_;
};

}  // namespace rj
