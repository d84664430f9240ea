#pragma once
// CanvasScaler: sets a screen canvas's scale factor from the screen size, so
// one layout fits every screen.

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/ui/hit_inputs.h"

namespace rj {

class CanvasScaler : public Component {
 public:
  CanvasScaler() { AddKind(KindBit()); }
  /// The kind bit every CanvasScaler carries (Component::kinds).
  static std::uint32_t KindBit();

  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { ui_detail::SetHitInput(mode_, m); }
  /// Scale for ConstantPixelSize.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { ui_detail::SetHitInput(scaleFactor_, s); }
  /// The resolution the layout was made for (pixels), for ScaleWithScreenSize.
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r) { ui_detail::SetHitInput(referenceResolution_, r); }
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m) { ui_detail::SetHitInput(matchMode_, m); }
  /// 0 matches the width, 1 the height, in between blends logarithmically.
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { ui_detail::SetHitInput(match_, m); }
  /// For ConstantPhysicalSize: the unit canvas lengths are in, and the dpi
  /// assumed when the screen's is unknown.
  Unit physicalUnit() const { return unit_; }
  void SetPhysicalUnit(Unit u) { ui_detail::SetHitInput(unit_, u); }
  float fallbackScreenDPI() const { return fallbackDpi_; }
  void SetFallbackScreenDPI(float dpi) { ui_detail::SetHitInput(fallbackDpi_, dpi); }

  /// Pixels per canvas unit on a screen of `screen` pixels (> 0 for any input;
  /// degenerate sizes give 1).
  float ScaleFactorFor(Vector2 screen) const;
  /// The ScaleWithScreenSize formula: with MatchWidthOrHeight,
  /// 2^lerp(log2(W/Wr), log2(H/Hr), match); Expand uses the smaller ratio,
  /// Shrink the larger.
  static float ScaleWithScreenSize(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

  void OnEnable() final { ui_detail::MarkHitInputsChanged(); }
  void OnDisable() final { ui_detail::MarkHitInputsChanged(); }

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  Unit unit_ = Unit::Points;
  float fallbackDpi_ = 96.0f;
  // The last ScaleWithScreenSize answer and what it was computed from: every
  // frame's layout asks again for the same screen.
  struct Memo {
    bool valid = false;
    Vector2 screen, reference;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 0.0f;
    float result = 1.0f;
  };
  mutable Memo memo_;
  ui_detail::HitInputMark mark_;
};

}  // namespace rj
