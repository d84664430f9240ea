#pragma once
// PNG files of rendered frames (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

namespace rj::desktop {

/// Writes RGBA bytes (top row first) as a PNG, dropping alpha so the picture
/// looks as it did on screen. Returns false, after an error log
/// "Cannot write screenshot <path>", when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace rj::desktop
