#pragma once
// The part of a window the game is drawn in. A window that the game's
// portrait layout can hold is used whole; a wider one (a landscape desktop
// window) gets a centred portrait area with bars at its sides, as mobile
// games show on desktop.

namespace rj {

/// The shape limits of the game's layout.
struct ViewportShape {
  /// Widest width / height ratio the layout holds; wider windows are letterboxed.
  float maxAspect = 0.8f;
  /// Width / height ratio of the centred area a letterboxed window gets.
  float portraitAspect = 9.0f / 16.0f;
};

/// A rectangle of whole pixels, x from the left and y from the bottom.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

/// The game's viewport in a `windowWidth` × `windowHeight` pixel window: the
/// whole window while width / height <= shape.maxAspect, else the full
/// height and a centred width of round(height × portraitAspect) (at least 1,
/// at most the window's). An empty window gives an empty viewport.
PixelRect GameViewport(int windowWidth, int windowHeight, const ViewportShape& shape);

}  // namespace rj
