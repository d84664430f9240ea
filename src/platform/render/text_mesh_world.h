#pragma once
// TextMeshWorld: text placed in the 3D scene (a sign, a distance marker),
// drawn on the plane of its object facing −Z.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector.h"

namespace rj {

/// Which point of the text block sits on the object's origin.
enum class TextMeshAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextMeshWorld : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Height of a line in metres before the transform's scale.
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float s) { characterSize_ = s; }
  /// Font size in points (the renderer's glyph resolution; 0 = default).
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s; }
  TextMeshAnchor anchor() const { return anchor_; }
  void SetAnchor(TextMeshAnchor a) { anchor_ = a; }
  /// Whether the drawn text is moved in the screen's plane, by the least
  /// amount, so that its whole block stays inside the frame.
  bool keepInFrame() const { return keepInFrame_; }
  void SetKeepInFrame(bool keep) { keepInFrame_ = keep; }

  /// Every enabled world text on an active object (for drawing).
  static const std::vector<TextMeshWorld*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string text_;
  Color color_ = Color::white();
  float characterSize_ = 1.0f;
  int fontSize_ = 0;
  TextMeshAnchor anchor_ = TextMeshAnchor::MiddleCenter;
  bool keepInFrame_ = false;
};

}  // namespace rj
