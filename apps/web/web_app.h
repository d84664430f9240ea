#pragma once
// WebApp: the game in a web page. The canvas's WebGL 2 context and Dear ImGui,
// the game set up like every other way of running it (GameSetup), the frame
// loop on the browser's animation frame at the game's frame rate, the page's
// input and visibility, and the data folder kept in the page's IndexedDB.

#include <memory>
#include <string>

#include "render/font_set.h"
#include "render/frame_renderer.h"
#include "web_input.h"

#include "app/ad_overlay.h"

namespace rj::web {

struct WebOptions {
  /// Where the game's data folder is mounted (kept in IndexedDB).
  std::string dataDir = "/data";
  /// Where the packed assets are.
  std::string assetDir = "/assets";
  /// Configuration server; empty: the settings asset's address.
  std::string configServer;
  std::uint32_t seed = 1;
  /// Each animation frame steps the game by exactly one frame period instead
  /// of the time that has passed (repeatable scripted runs, as the desktop's).
  bool fixedStep = false;
  /// The share of the display's pixels the canvas draws, each way; 0: from
  /// the renderer (RenderScaleFor).
  double renderScale = 0;
};

class WebApp {
 public:
  explicit WebApp(WebOptions options);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  /// Makes the context, prepares the game and requests the first scene;
  /// false, with error() saying why, when any of it fails.
  bool Start();
  /// One animation frame: steps the engine when the game's frame period has
  /// passed and shows the frame. `nowMs` is the page's clock.
  void AnimationFrame(double nowMs);

  void FollowCanvasSize();
  void SetHidden(bool hidden);

  WebInput& input() { return input_; }
  bool overlayWantsPointer() const;
  /// The position of the pointer for the overlay (canvas pixels from the top-left).
  void SetOverlayPointer(double cssX, double cssY, int button, bool down);

  int framesRun() const { return frames_; }
  /// Runs only `n` more frames, then holds the game (and its last frame) until
  /// told again; a negative `n` runs on without limit (the default).
  void RunFrames(int n) { frameBudget_ = n; }
  /// Switches between fixed steps and steps by the time that has passed.
  void SetFixedStep(bool fixed) { options_.fixedStep = fixed; }
  int width() const { return renderer_ ? renderer_->width() : 0; }
  int height() const { return renderer_ ? renderer_->height() : 0; }
  double lastStepMs() const { return lastStepMs_; }
  /// The share of the display's pixels, each way, the canvas draws at now.
  double renderScale() const { return renderScale_; }
  /// While on, each frame the game steps is added to the page's
  /// Module.rjFrameLog as [start, page ms, whole ms] (the page's clock). With
  /// `waitForRenderer` the frame also waits for the browser's renderer to
  /// finish drawing it (a pixel read back from the canvas), so the whole time includes the rasteriser's.
  void SetFrameLog(bool on, bool waitForRenderer) {
    frameLog_ = on;
    frameLogWaits_ = waitForRenderer;
  }
  const std::string& error() const { return error_; }

 private:
  WebOptions options_;
  std::string error_;
  int context_ = 0;
  rj::desktop::FontSet fonts_;
  std::unique_ptr<rj::desktop::FrameRenderer> renderer_;
  rj::desktop::AdOverlay ads_;
  WebInput input_;
  ViewportShape viewportShape_;
  PixelRect area_;            // the game's part of the canvas
  bool mustPresent_ = true;   // the canvas lost its picture (resized)
  double cssWidth_ = 0, cssHeight_ = 0;
  std::string rendererName_;  // the WebGL renderer's unmasked name
  double renderScale_ = 1;
  double lastStepAt_ = -1;
  double lastStepMs_ = 0;
  int frames_ = 0;
  int frameBudget_ = -1;
  bool hidden_ = false;
  bool frameLog_ = false;
  bool frameLogWaits_ = false;
  bool pauseDelivered_ = false;
  bool imguiGl_ = false;
};

}  // namespace rj::web
