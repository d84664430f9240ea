#pragma once
// Image: a sprite (by name) or a plain coloured rectangle, optionally filled
// only part of the way (progress bars, radial timers).

#include <string>
#include <utility>

#include "platform/ui/graphic.h"

namespace rj {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  /// radial modes 0 bottom(-left), 1 left / top-left, 2 top(-right), 3 right / bottom-right.
  static constexpr int kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1;

  Image() = default;

  /// Sprite name as the renderer looks it up; empty draws a plain rectangle.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }

  /// Part drawn, in [0, 1] (values outside are clamped); used only for type Filled.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  /// Direction of radial fills.
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }

 private:
  std::string sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  float fillAmount_ = 1.0f;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
};

}  // namespace rj
