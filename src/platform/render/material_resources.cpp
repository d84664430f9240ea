/*
 * Builds a Material from a JSON text resource: load, parse, then copy name, shader, keywords,
 * colours and floats. A missing file or an empty parse result gives null, while a malformed colour
 * costs only that one entry.
 */
#include "platform/render/material_resources.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings_asset.h"

namespace rj {

std::optional<Material> LoadMaterialResource(std::string_view name) {
  const std::string relative = "materials/" + std::string(name) + ".json";
  const std::optional<std::string> text = Resources::LoadText(relative);
  if (!text) {
    Log::Warning("Material '" + std::string(name) + "' not found: " + Resources::assetDirectory() + "/" + relative);
    return std::nullopt;
  }
  const SettingsAsset asset = SettingsAsset::Parse(*text, name);
  if (asset.empty()) return std::nullopt;

  // Starts without any properties, so "_Color" exists only if the file lists it.
  Material material;
  material.SetName(std::string(name));
  material.SetShader(asset.GetString("shader"));
  material.SetShaderKeywords(asset.GetStringArray("keywords"));
  const SettingsAsset colors = asset.GetObject("colors");
  for (const std::string& key : colors.Keys()) {
    const std::vector<float> c = colors.GetFloatArray(key);
    // Guards the indexing below: [1, 0, 0] becomes opaque red, and an array of two numbers is
    // skipped.
    if (c.size() != 3 && c.size() != 4) continue;
    material.SetColor(key, {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f});
  }
  const SettingsAsset floats = asset.GetObject("floats");
  for (const std::string& key : floats.Keys()) material.SetFloat(key, floats.GetFloat(key));
  return material;
}

}  // namespace rj
