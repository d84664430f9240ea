/*
 * Reads a font's horizontal advances once, scaled to a bake size, and then measures text by lookup
 * alone. Load fills the advance table and the fallback width; Measure decodes UTF-8, asks Advance
 * for each code point and scales the sum to the wanted size. Until a Load succeeds the table is
 * empty and the fallback is 0, so text measures as zero wide.
 */
#include "platform/ui/font_metrics.h"

#include <stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rj {

namespace {

/// Decodes one UTF-8 sequence at `s` (before `end`) into `cp`; returns the
/// bytes used. A malformed sequence yields U+FFFD and uses one byte.
std::size_t DecodeUtf8(const unsigned char* s, const unsigned char* end, char32_t& cp) {
  const unsigned char c = s[0];
  // The lead byte's high bits give the length, and 0 marks a byte that can't start a sequence. For
  // E2 82 AC, 0xE2 >> 4 is 0xE, so the length is 3; the mask 0x7F >> 3 keeps 2, and the two
  // continuation bytes make it 0x82, then 0x20AC.
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || end - s < length) {
    cp = 0xFFFD;
    return 1;
  }
  if (length == 1) {
    cp = c;
    return 1;
  }
  char32_t value = c & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      cp = 0xFFFD;
      // Using up only the lead byte lets decoding resume at the very next byte, which may start a
      // valid character.
      return 1;
    }
    value = (value << 6) | (s[i] & 0x3F);
  }
  cp = value;
  return static_cast<std::size_t>(length);
}

}  // namespace

const std::uint16_t FontMetrics::kUiGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000,
                                                      0x206F, 0x20AC, 0x20AC, 0};

std::vector<std::string> FontMetrics::UiFontCandidates(const std::string& assetDir) {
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

std::string FontMetrics::FindUiFont(const std::string& assetDir) {
  // With an error code, a path that can't be examined counts as missing instead of throwing.
  std::error_code ec;
  for (const std::string& file : UiFontCandidates(assetDir))
    if (std::filesystem::is_regular_file(file, ec)) return file;
  return {};
}

bool FontMetrics::Load(const std::string& file, float bakeSize, const std::uint16_t* ranges) {
  *this = FontMetrics();
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  stbtt_fontinfo info;
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  // The list ends in a single 0, so r[0] must be tested before r[1] is read.
  for (const std::uint16_t* r = ranges; r[0] != 0 && r[1] != 0; r += 2) {
    for (char32_t cp = r[0]; cp <= r[1]; ++cp) {
      const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
      // Glyph 0 means the font lacks the character; leaving it out of the table makes Advance
      // return the fallback.
      if (glyph == 0) continue;
      int advance = 0, leftBearing = 0;
      stbtt_GetGlyphHMetrics(&info, glyph, &advance, &leftBearing);
      advances_[cp] = scale * static_cast<float>(advance);
    }
  }
  if (auto it = advances_.find(U'?'); it != advances_.end())
    fallback_ = it->second;
  else if (auto space = advances_.find(U' '); space != advances_.end())
    fallback_ = space->second;
  if (auto space = advances_.find(U' '); space != advances_.end()) advances_[U'\t'] = space->second * 4;
  bakeSize_ = bakeSize;
  file_ = file;
  loaded_ = true;
  return true;
}

float FontMetrics::Advance(char32_t codePoint) const {
  const auto it = advances_.find(codePoint);
  return it != advances_.end() ? it->second : fallback_;
}

float FontMetrics::Measure(std::string_view text, float fontSize) const {
  const float scale = fontSize / bakeSize_;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = s + text.size();
  float widest = 0, line = 0;
  while (s < end) {
    char32_t cp = 0;
    s += DecodeUtf8(s, end, cp);
    // A NUL ends the text even if the view goes on.
    if (cp == 0) break;
    if (cp == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    if (cp == U'\r') continue;
    line += Advance(cp) * scale;
  }
  // The last line has no newline to record it, so it is compared here.
  return std::max(widest, line);
}

}  // namespace rj
