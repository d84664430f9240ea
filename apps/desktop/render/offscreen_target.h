#pragma once
// OffscreenTarget: the frame is drawn into a framebuffer object (a
// multisampled one resolved into a plain one when asked for) that can be read
// back (screenshots) and copied to the window. Reading the window's own buffer is not reliable (hidden or
// covered windows), a framebuffer object is.

#include "render/gl_api.h"

#include <cstdint>
#include <vector>

namespace rj::desktop {

class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  ~OffscreenTarget() { Release(); }

  /// (Re)creates the buffers for a `width` × `height` pixel frame with
  /// `samples` samples per pixel (1 = no multisampling). Returns false, after
  /// an error log, when the driver refuses the framebuffer.
  bool Resize(int width, int height, int samples);
  int width() const { return width_; }
  int height() const { return height_; }

  /// Makes the target's buffer the drawing target, with a full viewport.
  void BindForDrawing() const;
  /// Resolves the samples into the readable buffer (nothing to do with one sample).
  void Resolve() const;
  /// The resolved frame as RGBA bytes, top row first. Call after Resolve.
  void ReadPixels(std::vector<std::uint8_t>& rgba) const;
  /// Copies the resolved frame to the window's framebuffer (size `w` × `h`).
  void PresentTo(int windowWidth, int windowHeight) const;
  /// Copies the frame into the window's rectangle at (x, y) from the
  /// bottom-left, `width` × `height` pixels; the rest of the window is black.
  void PresentTo(int x, int y, int width, int height, int windowWidth, int windowHeight) const;

 private:
  void Release();

  int width_ = 0, height_ = 0, samples_ = 1;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  GLuint fbo_ = 0, color_ = 0;
};

}  // namespace rj::desktop
