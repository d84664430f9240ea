#pragma once
// FontSet: the fonts in Dear ImGui's atlas: a small one for the debug overlay
// and a large TrueType one that UI and world texts are drawn with at any size.

#include <string>
#include <vector>

#include "platform/ui/font_metrics.h"

struct ImFont;

namespace rj::desktop {

class FontSet {
 public:
  /// Pixel size the UI font is rasterised at (texts at other sizes are
  /// scaled); the same bake the UI layer's FontMetrics measures.
  static constexpr float kUiBakeSize = FontMetrics::kUiBakeSize;

  /// Adds the fonts to the current ImGui context's atlas. Without any
  /// TrueType file the built-in font serves for UI texts too (logged once as
  /// "No TrueType font found; UI texts use the built-in font").
  void Load(const std::string& assetDir);

  /// Font for UI and world texts; never null after Load.
  ImFont* ui() const { return ui_; }
  /// Font for the debug overlay (ImGui's default).
  ImFont* debug() const { return debug_; }
  /// The file the UI font came from ("" for the built-in one).
  const std::string& uiFontFile() const { return uiFile_; }

 private:
  ImFont* ui_ = nullptr;
  ImFont* debug_ = nullptr;
  std::string uiFile_;
};

}  // namespace rj::desktop
