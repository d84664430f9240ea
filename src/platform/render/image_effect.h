#pragma once
// Image effects: components on a camera's object that post-process each image
// the camera renders. The renderer draws the camera into a source image, then
// asks each enabled effect in component order to fill a destination image from
// it (the destination of one is the source of the next), and shows the last.
// What an effect asks for is recorded as blit passes the renderer replays with
// its shaders; nothing here touches a graphics API.

#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"

namespace rj {

class Camera;

/// An image as image effects see it: its size in pixels and the passes that
/// fill it.
class RenderTexture {
 public:
  /// One copy of `source` into this image: a plain copy without a material,
  /// else drawn through the material's shader with its keywords and properties
  /// as they were at the time of the blit.
  struct Pass {
    const RenderTexture* source = nullptr;
    std::optional<Material> material;
  };

  RenderTexture(int width, int height) : width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  /// The passes recorded since the image was made, in order.
  const std::vector<Pass>& passes() const { return passes_; }
  /// True once some pass writes this image.
  bool written() const { return !passes_.empty(); }

 private:
  friend class Graphics;
  int width_;
  int height_;
  std::vector<Pass> passes_;
};

class Graphics {
 public:
  /// Copies `source` into `destination` through `material` (a plain copy when null).
  static void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material = nullptr);
};

class ImageEffect : public Component {
 public:
  /// Called by the renderer once per image `source` the camera on this object
  /// has rendered; the effect fills `destination` (usually with Graphics::Blit).
  /// A destination left unwritten is shown as the source.
  virtual void OnRenderImage(const RenderTexture& source, RenderTexture& destination) = 0;

  /// The effects the renderer runs for `camera`: the enabled image effects on
  /// its object (active in the hierarchy), in component order.
  static std::vector<ImageEffect*> EffectsOf(const Camera& camera);
};

}  // namespace rj
