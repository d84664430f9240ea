/*
 * Picks the pixel area to draw in; a zero, negative or NaN shape limit selects the whole window.
 */
#include "platform/ui/game_viewport.h"

#include <algorithm>
#include <cmath>

namespace rj {

PixelRect GameViewport(int windowWidth, int windowHeight, const ViewportShape& shape) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  const double w = windowWidth, h = windowHeight;
  if (!(shape.maxAspect > 0) || w / h <= shape.maxAspect || !(shape.portraitAspect > 0)) {
    return {0, 0, windowWidth, windowHeight};
  }
  // In a 1920x1080 window with the default shape, 607.5 rounds to 608 and x becomes 656.
  const int width = std::clamp(static_cast<int>(std::lround(h * shape.portraitAspect)), 1, windowWidth);
  return {(windowWidth - width) / 2, 0, width, windowHeight};
}

}  // namespace rj
