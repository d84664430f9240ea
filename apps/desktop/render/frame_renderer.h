#pragma once
// FrameRenderer: the engine system that draws each frame at the runtime's
// rendering phase (after LateUpdate, the camera rig and deferred destroys):
// the 3D scene, then an ImGui frame with the UI and the optional overlay,
// into an offscreen target the app presents and can read back.
//
// Needs a current OpenGL 3.3 context and an ImGui context whose OpenGL
// backend is initialised; the app owns both and must outlive this object.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/game_viewport.h"
#include "render/font_set.h"
#include "render/offscreen_target.h"
#include "render/scene_renderer.h"
#include "render/ui_renderer.h"

namespace rj::desktop {

class FrameRenderer final : public EngineSystem {
 public:
  /// Calls made around each ImGui frame by the app: `beginPlatformFrame`
  /// before ImGui::NewFrame (the window backend's new frame), `drawOverlay`
  /// after the UI has been drawn (debug windows). Either may be empty.
  struct Hooks {
    std::function<void()> beginPlatformFrame;
    std::function<void()> drawOverlay;
  };

  FrameRenderer(const FontSet& fonts, Hooks hooks);
  ~FrameRenderer() override;

  /// Compiles shaders and makes a `width` × `height` target (and a shadow
  /// map of `shadowMapSize` texels a side); false after error logs if the
  /// driver refuses either.
  bool Init(int width, int height, int samples, int shadowMapSize = SceneRenderer::kShadowMapSize);
  /// Follows a change of the window's drawable size.
  bool Resize(int width, int height);
  int width() const { return target_.width(); }
  int height() const { return target_.height(); }

  /// Registers with the engine (drawing then happens in every Step) or leaves it.
  void Attach();
  void Detach();

  /// Frames drawn so far. A frame that would look exactly like the last one
  /// (nothing in the scene or the UI changed) is not drawn again.
  std::uint64_t framesDrawn() const { return frames_; }
  /// Frames left out because they matched the last one.
  std::uint64_t framesUnchanged() const { return unchanged_; }
  /// True once after each frame that was drawn: the window needs it shown.
  bool TakeNewFrame() { return std::exchange(newFrame_, false); }
  /// The last drawn frame as RGBA bytes, top row first.
  void ReadLastFrame(std::vector<std::uint8_t>& rgba) const { target_.ReadPixels(rgba); }
  /// Copies the last frame to the window's framebuffer.
  void Present(int windowWidth, int windowHeight) const { target_.PresentTo(windowWidth, windowHeight); }
  /// Copies the last frame to the game's area of the window, bars in black.
  void Present(const PixelRect& area, int windowWidth, int windowHeight) const {
    target_.PresentTo(area.x, area.y, area.width, area.height, windowWidth, windowHeight);
  }

  void Render() override;

 private:
  /// A hash of what the frame would show: the scene, the UI's draw lists and its previews.
  std::uint64_t Signature(int width, int height) const;

  Hooks hooks_;
  SceneRenderer scene_;
  UiRenderer ui_;
  OffscreenTarget target_;
  int samples_ = 1;
  bool attached_ = false;
  std::uint64_t frames_ = 0;
  std::uint64_t unchanged_ = 0;
  std::uint64_t lastSignature_ = 0;
  bool newFrame_ = false;
};

}  // namespace rj::desktop
