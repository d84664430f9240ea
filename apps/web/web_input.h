#pragma once
// WebInput: the page's pointer events as the runtime's raw input.
//   touches (every finger, by its identifier) -> InputSource touch calls
//   mouse buttons 0-2 and motion             -> InputSource pointer calls
//   keys                                     -> InputSource key calls (repeats ignored)
// Positions arrive in CSS pixels from the canvas's top-left corner and are
// converted to pixels of the game's area from its bottom-left corner, as the
// runtime expects (outside a letterboxed area they fall off its edges). While an overlay (an ad) is under the pointer, presses go to it
// instead of the game; a release is always passed on so nothing stays held.

#include <bitset>
#include <set>

#include "platform/engine/input.h"
#include "platform/ui/game_viewport.h"

namespace rj::web {

class WebInput {
 public:
  /// Sets the canvas's size in CSS pixels and in drawing-buffer pixels, and
  /// the game's area of the drawing buffer (from its bottom-left); an empty
  /// area is the whole canvas.
  void SetGeometry(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight,
                   const PixelRect& gameArea = {});
  /// The game's pixels (y from the bottom of its area) of a point in CSS
  /// pixels from the canvas's top-left.
  Vector2 ToPixels(double x, double y) const;

  void TouchStart(int id, double x, double y, bool overlayWantsPointer);
  void TouchMove(int id, double x, double y);
  void TouchEnd(int id, double x, double y);
  void TouchCancel(int id);

  /// `button` as the page numbers them: 0 left, 1 middle, 2 right.
  void MouseDown(int button, double x, double y, bool overlayWantsPointer);
  void MouseUp(int button, double x, double y);
  void MouseMove(double x, double y, bool overlayWantsPointer);

  void KeyDown(KeyCode key, bool repeat);
  void KeyUp(KeyCode key);

  /// Lets go of everything held (the page was hidden).
  void ReleaseAll();

  int touchesHeld() const { return static_cast<int>(touches_.size()); }

 private:
  float scaleX_ = 1, scaleY_ = 1;
  int pixelHeight_ = 0;
  PixelRect area_;
  std::set<int> touches_;
  unsigned heldButtons_ = 0;
  std::bitset<kKeyCodeCount> heldKeys_;
};

/// The runtime key for a page key code (KeyboardEvent.code, e.g. "KeyA",
/// "Space", "Escape"), or KeyCode::None for keys the game has no code for.
KeyCode KeyCodeFromDom(const char* code);

}  // namespace rj::web
