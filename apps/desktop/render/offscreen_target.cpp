/*
 * Keeps an offscreen framebuffer that frames are drawn into, read from and copied to the window.
 * With more than one sample, drawing goes to a multisampled framebuffer and Resolve copies it into
 * the single-sample one; otherwise the single-sample one is drawn into directly. ReadPixels and
 * PresentTo read the single-sample framebuffer, so Resolve must follow drawing and come before
 * them. A framebuffer id of 0 means it does not exist.
 */
#include "render/offscreen_target.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/engine/log.h"

namespace rj::desktop {

void OffscreenTarget::Release() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  // Zeroed ids and sizes make a second Release harmless and force the next Resize to build anew.
  msFbo_ = fbo_ = msColor_ = msDepth_ = color_ = 0;
  width_ = height_ = 0;
}

bool OffscreenTarget::Resize(int width, int height, int samples) {
  // Renderbuffers need a real size, so a window of 0 × 0 still gets a 1 × 1 target.
  width = std::max(1, width);
  height = std::max(1, height);
  samples = std::max(1, samples);
  if (width == width_ && height == height_ && samples == samples_ && fbo_ != 0) return true;
  Release();
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Capped at what the driver supports: asking for 8 where the limit is 4 gives 4.
  samples_ = std::min(samples, std::max(1, static_cast<int>(maxSamples)));

  // Starts as complete so the check below passes when no multisampled framebuffer is made.
  GLenum msStatus = GL_FRAMEBUFFER_COMPLETE;
  if (samples_ > 1) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    // Depth takes the same sample count as colour; a framebuffer with mixed counts is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    msStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }

  // Made in both cases, since this is the buffer that gets read and presented.
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  if (samples_ <= 1) {
    // Without multisampling the readable buffer is drawn into directly.
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Either framebuffer being incomplete discards all of them, so no half-built target remains.
  if (msStatus != GL_FRAMEBUFFER_COMPLETE || status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Offscreen framebuffer incomplete: " + std::to_string(msStatus) + ", " + std::to_string(status));
    Release();
    return false;
  }
  // Set only on success; after a failure the size stays 0 × 0, by which a caller can tell there is
  // nothing to draw into.
  width_ = width;
  height_ = height;
  return true;
}

void OffscreenTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ != 0 ? msFbo_ : fbo_);
  glViewport(0, 0, width_, height_);
}

void OffscreenTarget::Resolve() const {
  // With a single sample the drawing is already in fbo_. This return leaves the framebuffer
  // binding as it was.
  if (msFbo_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // Only colour is copied, as depth is not needed after drawing. Source and destination are the
  // same size, as a multisample resolve requires.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
  const size_t row = static_cast<size_t>(width_) * 4;
  rgba.resize(row * static_cast<size_t>(height_));
  // Without a framebuffer the size is 0 × 0 too, so the result is empty.
  if (fbo_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows must follow each other without padding to match the row size above. At an alignment of 8,
  // a 3-pixel row of 12 bytes would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL returns the bottom row first; images start at the top.
  std::vector<std::uint8_t> tmp(row);
  // Rows are swapped in pairs from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, while
  // row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    std::uint8_t* b = rgba.data() + static_cast<size_t>(height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

void OffscreenTarget::PresentTo(int x, int y, int width, int height, int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  // A scissor box left on would limit both the clear and the copy.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  // The whole window is cleared first, so the parts outside the given area come out black.
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The area's y counts from the window's bottom edge, as GL does. Linear filtering smooths the
  // image when the sizes differ.
  glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The copy covers the whole window, stretching if the proportions differ, so no clear comes first.
void OffscreenTarget::PresentTo(int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace rj::desktop
