#pragma once
// Layout check of the screen UI as it stands: every visible text laid out
// (with best fit) inside its own rectangle and inside the screen, no control
// partly covered by another graphic that takes clicks, and no button with an
// empty label. It uses the same layout and font measurement the UI is drawn
// with, so a finding here is a fault on screen.

#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/ui/rect.h"

namespace rj {

class FontMetrics;
class GameObject;

/// Something outside the UI tree drawn over the screen that takes clicks (a
/// banner ad), in screen pixels, y up from the bottom.
struct ScreenBlocker {
  std::string name;
  Rect rect;
};

struct LayoutFault {
  enum class Kind { TextOverflowsRect, TextOffScreen, ControlCovered, EmptyButtonLabel };
  Kind kind;
  /// The element at fault, as its object path from the canvas ("MenuCanvas/UpgradeRamp/PriceText").
  std::string element;
  /// What was measured, for a person reading the failure.
  std::string detail;
};

const char* ToString(LayoutFault::Kind kind);

/// The path of `go` from its topmost ancestor, names joined by '/'.
std::string ObjectPath(const GameObject& go);

/// Checks every active screen canvas on a `screen`-pixel screen, with
/// `blockers` drawn above all of it. Texts are measured with `font`.
/// Slack of half a pixel is allowed on every comparison.
std::vector<LayoutFault> CheckScreenLayout(const FontMetrics& font, Vector2 screen,
                                           const std::vector<ScreenBlocker>& blockers = {});

/// Checks the world texts the main camera draws on a `screen`-pixel screen:
/// one that shows on screen (or keeps itself in frame) must be drawn whole
/// inside it, after its move into frame. Measured with `font`.
std::vector<LayoutFault> CheckWorldTexts(const FontMetrics& font, Vector2 screen);

}  // namespace rj
