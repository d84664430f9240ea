#pragma once
// Material assets among the app's resources.

#include <optional>
#include <string_view>

#include "platform/render/material.h"

namespace rj {

/// Loads "<assets>/materials/<name>.json", named `name`:
///   {"shader": "...", "keywords": ["..."], "colors": {"_Color": [r, g, b, a]}, "floats": {"_X": 1.0}}
/// (every key optional; a colour with three numbers is opaque). Null when the
/// file is missing (warning "Material '<name>' not found: <path>") or is not
/// valid JSON (the settings parser's error line).
std::optional<Material> LoadMaterialResource(std::string_view name);

}  // namespace rj
