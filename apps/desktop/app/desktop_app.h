#pragma once
// DesktopApp: the game in a window. Opens the window, sets the game up like
// every other way of running it (GameSetup), draws each engine frame with the
// FrameRenderer, and feeds the window's events to the runtime.
//
// Interactive runs step the engine by the wall clock at the game's frame
// rate; scripted runs (options.frames > 0) step it by the frame period, feed
// the scripted presses and may write a screenshot of the last frame.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/debug_overlay.h"
#include "app/desktop_options.h"
#include "app/input_bridge.h"
#include "app/window.h"
#include "render/font_set.h"
#include "render/frame_renderer.h"

namespace rj::desktop {

class DesktopApp {
 public:
  explicit DesktopApp(DesktopOptions options);
  /// Quits the game if it still runs (its quit handlers save progress), then
  /// closes the window.
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  /// Opens the window, prepares the game and requests the first scene.
  /// False, with error() saying why, when any of it fails.
  bool Start();
  /// Plays until the window is closed or the game quits (interactive), or
  /// runs the scripted frames, writes the screenshot and quits. Returns the
  /// process exit code.
  int Run();
  /// One frame: the window's events, the scripted presses due, one engine
  /// step (by the frame period when `fixedStep`, else by the wall clock) and
  /// the frame shown in the window. Does nothing once the game has quit.
  void Frame(bool fixedStep);
  /// Requests the game to quit, as closing the window does.
  void Quit();
  bool quitRequested() const;

  /// Frames run so far (the scripted presses count from 1).
  int framesRun() const { return frame_; }
  /// Size of the frame in pixels.
  int width() const;
  int height() const;
  /// The last drawn frame as RGBA bytes, top row first.
  void ReadLastFrame(std::vector<std::uint8_t>& rgba) const;
  /// Writes the last drawn frame as a PNG; false (with error()) if none was drawn or the file fails.
  bool SaveScreenshot(const std::string& path);
  const std::string& error() const { return error_; }
  const std::string& rendererName() const { return rendererName_; }
  const Window* window() const { return window_.get(); }

 private:
  void PumpEvents(bool scripted);
  void ApplyScriptedPresses();
  void FollowWindowSize();
  void DrawOverlays();

  DesktopOptions options_;
  std::string error_;
  std::string rendererName_;
  std::unique_ptr<Window> window_;
  FontSet fonts_;
  std::unique_ptr<FrameRenderer> renderer_;
  InputBridge input_;
  DebugOverlay debug_;
  AdOverlay ads_;
  /// The window's part the game is drawn in, and the settings it follows.
  ViewportShape viewportShape_;
  PixelRect area_;
  int frame_ = 0;
  bool pauseDelivered_ = false;
  double lastFrameMs_ = 0;
  std::chrono::steady_clock::time_point lastFrameStart_{};
};

}  // namespace rj::desktop
