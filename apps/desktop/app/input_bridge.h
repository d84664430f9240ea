#pragma once
// InputBridge: turns SDL events into the runtime's raw input and the
// application's lifecycle notifications.
//   mouse buttons 0-2 and motion -> InputSource pointer calls (the runtime
//     makes touch 0 of the primary button: began, moved, stationary, ended)
//   keys                           -> InputSource key calls (repeats ignored)
//   focus lost / minimised         -> Application::SetPaused(true), input released
//   focus gained / restored        -> Application::SetPaused(false)
//   window closed                  -> reported to the caller, who quits the game
//   window resized or uncovered    -> reported, so the frame is shown again
// Positions are converted from window units (y down) to pixels from the
// bottom-left corner, as the runtime expects.

#include <SDL.h>

#include <bitset>

#include "platform/engine/input.h"
#include "platform/ui/game_viewport.h"

namespace rj::desktop {

/// The runtime key for an SDL key, or KeyCode::None for keys the game has no code for.
KeyCode KeyCodeFromSdl(SDL_Keycode key);

class InputBridge {
 public:
  /// What an event asks of the app besides input.
  enum class Request { None, Quit, Resized, Exposed };

  /// Sets the mapping from window units to the game's pixels: the window is
  /// `drawableWidth` × `drawableHeight` pixels, and the game is drawn in its
  /// `gameArea` (from the bottom-left); an empty area is the whole drawable.
  void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                   PixelRect gameArea = {});

  /// Handles one event. Pointer events are not passed on while `overlayWantsMouse`
  /// (a debug or ad window is under the pointer), nor keys while `overlayWantsKeys`;
  /// a release is always passed on so no button stays held.
  Request Handle(const SDL_Event& event, bool overlayWantsMouse = false, bool overlayWantsKeys = false);

  /// Whether focus and minimise events pause and resume the application
  /// (on by default; scripted runs turn it off to stay repeatable).
  void SetLifecycleEvents(bool enabled) { lifecycle_ = enabled; }

  /// True between a pause notification and the following resume.
  bool paused() const { return paused_; }
  /// The game's pixels (y from the bottom of its area) of a point in window units.
  Vector2 ToPixels(int x, int y) const;
  /// The game's pixels counted from the top-left of its area (as the overlays
  /// draw) of a point in window units.
  Vector2 ToAreaTopLeft(float x, float y) const;

 private:
  void SetPaused(bool paused);

  float scaleX_ = 1, scaleY_ = 1;
  int drawableHeight_ = 0;
  PixelRect area_;
  bool lifecycle_ = true;
  bool paused_ = false;
  bool minimised_ = false;
  bool focusLost_ = false;
  unsigned heldButtons_ = 0;
  std::bitset<kKeyCodeCount> heldKeys_;
};

}  // namespace rj::desktop
