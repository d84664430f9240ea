#pragma once
// Resources: the app's read-only asset files under one directory.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/settings_asset.h"

namespace rj {

class Resources {
 public:
  /// Root folder of the assets (the app sets it; "assets" by default).
  static void SetAssetDirectory(std::string path);
  static const std::string& assetDirectory();
  /// Reads "<assets>/settings/<name>.json". A missing file logs
  /// "Settings asset '<name>' not found: <path>", bad JSON logs
  /// "Settings asset '<name>' is not valid JSON: <reason>"; both give an empty asset.
  static SettingsAsset LoadSettings(std::string_view name);
  /// Contents of "<assets>/<relativePath>", or nullopt when it cannot be read.
  static std::optional<std::string> LoadText(std::string_view relativePath);
};

}  // namespace rj
