/*
 * Packs an RGBA frame into three-channel rows, then has stb_image_write store them as a PNG.
 */
#include "render/png_writer.h"

#include <stb_image_write.h>

#include "platform/engine/log.h"

namespace rj::desktop {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // Widths and heights are widened to size_t before multiplying, so large frames do not overflow
  // int; a 2 × 2 frame needs 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Cannot write screenshot " + path);
    return false;
  }
  std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
    Log::Error("Cannot write screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace rj::desktop
