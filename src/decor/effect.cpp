#include "decor/effect.h"

#include "platform/render/material_resources.h"

void Effect::Start() { mat = rj::LoadMaterialResource("ChromaScreen"); }

void Effect::OnRenderImage(const rj::RenderTexture& source, rj::RenderTexture& destination) {
  if (!mat) {
    // Without its material the effect must not blank the screen: pass the image on.
    rj::Graphics::Blit(source, destination);
    return;
  }
  mat->SetShaderKeywords(keywords);
  rj::Graphics::Blit(source, destination, &*mat);
}
