/*
 * Computes how many pixels one canvas unit takes, by a fixed factor, by comparing the screen with
 * a reference resolution, or from the screen's dpi. ScaleFactorFor picks the method, remembers the
 * last screen-size answer and replaces unusable results with 1.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/screen.h"
#include "platform/math/mathf.h"

namespace rj {

std::uint32_t CanvasScaler::KindBit() {
  static const std::uint32_t bit = RegisterKind();
  return bit;
}

float CanvasScaler::ScaleWithScreenSize(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
  // Written as a negated "all positive" test so that NaN sizes fail it too.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
  const float rw = screen.x / reference.x;
  const float rh = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending in log space makes a width-doubling and a height-halving cancel out at match 0.5.
      const float logW = std::log2(rw), logH = std::log2(rh);
      // A 1600x600 screen against 800x600 gives logs 1 and 0; match 0.5 blends them to 0.5, a
      // scale of about 1.41.
      return std::exp2(Mathf::Lerp(logW, logH, match));
    }
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
  }
  return 1.0f;
}

namespace {
// Exactly the same inputs (bit for bit: -0 and 0 differ, NaN equals itself).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
bool SameBits(Vector2 a, Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
}  // namespace

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
  float s = 1.0f;
  switch (mode_) {
    case ScaleMode::ConstantPixelSize: s = scaleFactor_; break;
    case ScaleMode::ScaleWithScreenSize:
      // Every input of the formula is compared, so setters need not clear the memo. Comparing bits
      // lets a NaN input match itself instead of forcing a recomputation each time.
      if (!memo_.valid || !SameBits(memo_.screen, screen) || !SameBits(memo_.reference, referenceResolution_) ||
          memo_.mode != matchMode_ || !SameBits(memo_.match, match_)) {
        memo_ = Memo{true, screen, referenceResolution_, matchMode_, match_,
                     ScaleWithScreenSize(screen, referenceResolution_, matchMode_, match_)};
      }
      s = memo_.result;
      break;
    case ScaleMode::ConstantPhysicalSize: {
      const float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackDpi_;
      float perInch = 72.0f;
      switch (unit_) {
        case Unit::Centimeters: perInch = 2.54f; break;
        case Unit::Millimeters: perInch = 25.4f; break;
        case Unit::Inches: perInch = 1.0f; break;
        case Unit::Points: perInch = 72.0f; break;
        case Unit::Picas: perInch = 6.0f; break;
      }
      // At 96 dpi with points, 96 / 72 gives about 1.33 pixels per unit.
      s = dpi / perInch;
      break;
    }
  }
  // Catches a zero, negative, infinite or NaN scale from any mode, such as a fixed factor set to
  // 0.
  return s > 0 && std::isfinite(s) ? s : 1.0f;
}

}  // namespace rj
