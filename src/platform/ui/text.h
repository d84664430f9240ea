#pragma once
// Text: a string drawn in the element's rectangle.

#include <string>
#include <utility>

#include "platform/ui/graphic.h"

namespace rj {

/// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  /// Bold is drawn as a second copy shifted right by this fraction of the size.
  static constexpr float kBoldOffset = 0.04f;

  Text() : Graphic(Color{0.19607843f, 0.19607843f, 0.19607843f, 1.0f}) {}

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  /// Font size in canvas units.
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size > 0 ? size : 0; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s) { fontStyle_ = s; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  /// Font name as the renderer looks it up; empty is the default font.
  const std::string& font() const { return font_; }
  void SetFont(std::string name) { font_ = std::move(name); }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }
  /// Shrinks the text to fit its rectangle when it would overflow.
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v) { bestFit_ = v; }
  /// The smallest size best fit shrinks to, in canvas units.
  int resizeTextMinSize() const { return bestFitMin_; }
  void SetResizeTextMinSize(int size) { bestFitMin_ = size > 1 ? size : 1; }

 private:
  std::string text_;
  std::string font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
};

}  // namespace rj
