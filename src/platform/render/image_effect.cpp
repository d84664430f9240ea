/*
 * Records blits on the destination image and lists the effects to run for a camera.
 */
#include "platform/render/image_effect.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

namespace rj {

void Graphics::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
  RenderTexture::Pass pass;
  // Kept by address, so the source image must outlive the recorded pass; the material is copied
  // instead.
  pass.source = &source;
  if (material != nullptr) pass.material = *material;
  destination.passes_.push_back(std::move(pass));
}

std::vector<ImageEffect*> ImageEffect::EffectsOf(const Camera& camera) {
  std::vector<ImageEffect*> out;
  for (ImageEffect* effect : camera.GetComponents<ImageEffect>())
    if (effect->isActiveAndEnabled()) out.push_back(effect);
  return out;
}

}  // namespace rj
