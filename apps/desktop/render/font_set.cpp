/*
 * Fills the ImGui atlas with the built-in font, then tries the candidate TrueType files in order
 * until one loads; the built-in font serves UI texts when none does.
 */
#include "render/font_set.h"

#include <imgui.h>

#include <filesystem>

#include "platform/engine/log.h"

namespace rj::desktop {

void FontSet::Load(const std::string& assetDir) {
  ImGuiIO& io = ImGui::GetIO();
  debug_ = io.Fonts->AddFontDefault();
  // The range table is handed to ImGui without conversion, so the element sizes must match.
  static_assert(sizeof(ImWchar) == sizeof(FontMetrics::kUiGlyphRanges[0]));
  const ImWchar* ranges = FontMetrics::kUiGlyphRanges;
  ImFontConfig config;
  // One sample per texel keeps the atlas small at this size; texts are scaled anyway.
  config.OversampleH = 1;
  config.OversampleV = 1;
  std::error_code ec;
  for (const std::string& file : FontMetrics::UiFontCandidates(assetDir)) {
    // Passing ec makes a failed lookup return false instead of throwing, so the next candidate is
    // tried.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.c_str(), kUiBakeSize, &config, ranges)) {
      ui_ = f;
      uiFile_ = file;
      break;
    }
  }
  if (!ui_) {
    Log::Warning("No TrueType font found; UI texts use the built-in font");
    ui_ = debug_;
  }
  io.FontDefault = debug_;
}

}  // namespace rj::desktop
