/*
 * Stores properties as name and value pairs in vectors, found by linear search, and keywords as a
 * list without duplicates. Setters overwrite in place or append, so the order of first use is
 * kept. Getters fall back to a default for an unknown name, so only the Has methods can tell an
 * unset property from one set to that default.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace rj {

namespace {

// Few properties per material, so a linear search beats a map and keeps order.
template <typename T>
auto FindProperty(std::vector<std::pair<std::string, T>>& v, std::string_view name) {
  return std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.first == name; });
}
template <typename T>
auto FindProperty(const std::vector<std::pair<std::string, T>>& v, std::string_view name) {
  return std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.first == name; });
}

}  // namespace

Material::Material(Color color, std::string name) : name_(std::move(name)) {
  // Both names are filled so that a shader reading either one gets the colour. They are separate
  // entries afterwards: SetColorMain changes only "_Color".
  SetColor("_Color", color);
  SetColor("_BaseColor", color);
}

void Material::SetColor(std::string_view property, Color value) {
  auto it = FindProperty(colors_, property);
  if (it != colors_.end()) {
    it->second = value;
  } else {
    colors_.emplace_back(std::string(property), value);
  }
}

Color Material::GetColor(std::string_view property) const {
  auto it = FindProperty(colors_, property);
  return it != colors_.end() ? it->second : Color::clear();
}

bool Material::HasColor(std::string_view property) const { return FindProperty(colors_, property) != colors_.end(); }

void Material::SetFloat(std::string_view property, float value) {
  auto it = FindProperty(floats_, property);
  if (it != floats_.end()) {
    it->second = value;
  } else {
    floats_.emplace_back(std::string(property), value);
  }
}

float Material::GetFloat(std::string_view property) const {
  auto it = FindProperty(floats_, property);
  return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasFloat(std::string_view property) const { return FindProperty(floats_, property) != floats_.end(); }

void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps each keyword in the list once; enabling it again does not move it.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  // A keyword disabled and then enabled again goes to the end of the list.
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords) {
  keywords_.clear();
  // Going through EnableKeyword drops repeats: A, B, A becomes A, B.
  for (const std::string& k : keywords) EnableKeyword(k);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace rj
