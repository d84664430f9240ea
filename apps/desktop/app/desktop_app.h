#pragma once
// DesktopApp: the game in a window. Opens the window, sets the game up like
// every other way of running it (GameSetup), draws each engine frame with the
// FrameRenderer, and feeds the window's events to the runtime.
//
// Every run steps the engine by the game's frame period each frame, as the
// headless sim does; interactive runs wait out the rest of each period,
// scripted runs (options.frames > 0) run their frames as fast as they draw,
// feed the scripted input and may write a screenshot of the last frame. With
// --record the session is written for replay; with --replay a recording is
// played back instead of the window's input.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/debug_overlay.h"
#include "app/desktop_options.h"
#include "app/input_bridge.h"
#include "app/window.h"
#include "session_recording.h"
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
  /// One frame: the window's events, the scripted input due, one engine step
  /// of the frame period (with the recording or replay around it) and the
  /// frame shown in the window. Returns whether the engine stepped: not while
  /// the game is away, nor once it has quit.
  bool Frame();
  /// Requests the game to quit, as closing the window does.
  void Quit();
  bool quitRequested() const;

  /// Frames run so far (the scripted presses count from 1).
  int framesRun() const { return frame_; }
  /// Frames drawn so far: a frame like the one before is not drawn again.
  std::uint64_t framesDrawn() const { return renderer_ ? renderer_->framesDrawn() : 0; }
  /// Size of the frame in pixels.
  int width() const;
  int height() const;
  /// The last drawn frame as RGBA bytes, top row first.
  void ReadLastFrame(std::vector<std::uint8_t>& rgba) const;
  /// Writes the last drawn frame as a PNG; false (with error()) if none was drawn or the file fails.
  bool SaveScreenshot(const std::string& path);
  const std::string& error() const { return error_; }
  /// Whether Start() failed on an argument the command line gave (an unknown scene).
  bool errorIsUsage() const { return errorIsUsage_; }
  const std::string& rendererName() const { return rendererName_; }
  const Window* window() const { return window_.get(); }

 private:
  void PumpEvents();
  /// Queues the window events of the scripted presses and drags due at `frame`.
  void PushScriptedInput(int frame);
  void FollowWindowSize();
  void DrawOverlays();
  /// After a replayed frame: checks the recorded state, ends the replay at its last frame.
  void FollowReplay();

  DesktopOptions options_;
  std::string error_;
  bool errorIsUsage_ = false;
  std::string rendererName_;
  std::unique_ptr<Window> window_;
  FontSet fonts_;
  std::unique_ptr<FrameRenderer> renderer_;
  InputBridge input_;
  DebugOverlay debug_;
  AdOverlay ads_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::optional<SessionReplay> replay_;
  bool replayFailed_ = false;
  /// The window's part the game is drawn in, and the settings it follows.
  ViewportShape viewportShape_;
  PixelRect area_;
  int frame_ = 0;
  bool pauseDelivered_ = false;
  bool mustPresent_ = true;  // the window lost its picture (resized, uncovered)
  double lastFrameMs_ = 0;
  std::chrono::steady_clock::time_point lastFrameStart_{};
};

}  // namespace rj::desktop
