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

namespace rj::desktop {

/// The runtime key for an SDL key, or KeyCode::None for keys the game has no code for.
KeyCode KeyCodeFromSdl(SDL_Keycode key);

class InputBridge {
 public:
  /// What an event asks of the app besides input.
  enum class Request { None, Quit, Resized, Exposed };

  /// Sets the mapping from window units to drawable pixels.
  void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  /// Handles one event. Pointer events are not passed on while `overlayWantsMouse`
  /// (a debug or ad window is under the pointer), nor keys while `overlayWantsKeys`;
  /// a release is always passed on so no button stays held.
  Request Handle(const SDL_Event& event, bool overlayWantsMouse = false, bool overlayWantsKeys = false);

  /// Whether focus and minimise events pause and resume the application
  /// (on by default; scripted runs turn it off to stay repeatable).
  void SetLifecycleEvents(bool enabled) { lifecycle_ = enabled; }

  /// True between a pause notification and the following resume.
  bool paused() const { return paused_; }
  /// Pixels (y from the bottom) of a point in window units.
  Vector2 ToPixels(int x, int y) const;

 private:
  void SetPaused(bool paused);

  float scaleX_ = 1, scaleY_ = 1;
  int drawableHeight_ = 0;
  bool lifecycle_ = true;
  bool paused_ = false;
  bool minimised_ = false;
  bool focusLost_ = false;
  unsigned heldButtons_ = 0;
  std::bitset<kKeyCodeCount> heldKeys_;
};

}  // namespace rj::desktop
