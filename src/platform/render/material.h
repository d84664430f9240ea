#pragma once
// A material value: named colour and float properties plus shader keywords.
// Each renderer holds its own copy, so changing one renderer's colour never
// touches another's.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/vector.h"

namespace rj {

/// Colour and float properties by name ("_Color", "_BaseColor", "_EmissionColor", ...).
class Material {
 public:
  Material() = default;
  /// A material whose "_Color" and "_BaseColor" are `color`.
  explicit Material(Color color, std::string name = {});

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// Name of the shader the renderer draws this material with ("" for its
  /// standard lit shader).
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  /// Sets (adding if needed) a colour property.
  void SetColor(std::string_view property, Color value);
  /// The property's colour; transparent black for a property never set.
  Color GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;

  void SetFloat(std::string_view property, float value);
  /// The property's value; 0 for a property never set.
  float GetFloat(std::string_view property) const;
  bool HasFloat(std::string_view property) const;

  /// Main colour, the "_Color" property.
  Color color() const { return GetColor("_Color"); }
  void SetColorMain(Color value) { SetColor("_Color", value); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  /// The enabled keywords in the order they were enabled.
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }
  /// Replaces the enabled keywords (a repeated one counts once).
  void SetShaderKeywords(const std::vector<std::string>& keywords);

  /// Colour properties in the order they were first set (for the renderer).
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

 private:
  std::string name_;
  std::string shader_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::string> keywords_;
};

}  // namespace rj
