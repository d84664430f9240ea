#pragma once
// Effect: the chroma screen effect. Sits on a camera and draws each image the
// camera renders through the "ChromaScreen" material, with the colour
// channels its keywords enable.

#include <optional>
#include <string>
#include <vector>

#include "platform/render/image_effect.h"
#include "platform/render/material.h"

class Effect : public rj::ImageEffect {
 public:
  /// The "ChromaScreen" material from the app's resources (loaded at start);
  /// empty when the asset is missing.
  std::optional<rj::Material> mat;
  /// Shader keywords set on the material for every image.
  std::vector<std::string> keywords{"ENABLE_RED_CHANNEL", "ENABLE_GREEN_CHANNEL", "ENABLE_BLUE_CHANNEL"};

  void Start() override;
  void OnRenderImage(const rj::RenderTexture& source, rj::RenderTexture& destination) override;
};
