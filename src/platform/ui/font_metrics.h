#pragma once
// FontMetrics: the horizontal advances of a TrueType font, read from the font
// file itself, so text can be measured without a renderer. The UI font is
// rasterised once at kUiBakeSize pixels; a text at size s is that bake scaled
// by s / kUiBakeSize, and its width is the sum of its characters' advances
// (no kerning). Characters outside the glyph ranges or missing from the font
// take the advance of '?'; a tab is four spaces; '\r' is skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rj {

class FontMetrics {
 public:
  /// Pixel size the UI font is rasterised at.
  static constexpr float kUiBakeSize = 64.0f;
  /// Code point ranges the UI font carries, as pairs of first and last, ended
  /// by 0: Latin-1, Latin Extended-A, general punctuation (typographic quotes
  /// and the narrow no-break space some cultures group digits with) and the
  /// euro sign.
  static const std::uint16_t kUiGlyphRanges[];

  /// Files tried, in order, for the UI font: `<assetDir>/fonts/ui.ttf`, then
  /// the system's DejaVu and Liberation sans fonts.
  static std::vector<std::string> UiFontCandidates(const std::string& assetDir);
  /// The first candidate that exists, or "".
  static std::string FindUiFont(const std::string& assetDir);

  /// Reads `file`; false (and the metrics stay empty) when it is not a font.
  bool Load(const std::string& file, float bakeSize = kUiBakeSize, const std::uint16_t* ranges = kUiGlyphRanges);
  bool loaded() const { return loaded_; }
  const std::string& file() const { return file_; }

  /// Advance of one code point at the bake size, in pixels.
  float Advance(char32_t codePoint) const;
  /// Width of the widest line of UTF-8 `text` at `fontSize` pixels.
  float Measure(std::string_view text, float fontSize) const;

 private:
  bool loaded_ = false;
  std::string file_;
  float bakeSize_ = kUiBakeSize;
  float fallback_ = 0;
  std::unordered_map<char32_t, float> advances_;
};

}  // namespace rj
