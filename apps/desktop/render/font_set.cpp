#include "render/font_set.h"

#include <imgui.h>

#include <filesystem>

#include "platform/engine/log.h"

namespace rj::desktop {

std::vector<std::string> FontSet::Candidates(const std::string& assetDir) {
  std::vector<std::string> out;
  if (!assetDir.empty()) out.push_back(assetDir + "/fonts/ui.ttf");
  out.insert(out.end(), {
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                        });
  return out;
}

void FontSet::Load(const std::string& assetDir) {
  ImGuiIO& io = ImGui::GetIO();
  debug_ = io.Fonts->AddFontDefault();
  // Latin-1, Latin Extended-A, general punctuation (typographic quotes and the
  // narrow no-break space some cultures group digits with) and the euro sign.
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0};
  ImFontConfig config;
  // One sample per texel keeps the atlas small at this size; texts are scaled anyway.
  config.OversampleH = 1;
  config.OversampleV = 1;
  std::error_code ec;
  for (const std::string& file : Candidates(assetDir)) {
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.c_str(), kUiBakeSize, &config, kRanges)) {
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
