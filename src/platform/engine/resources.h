#pragma once
// Resources: the app's read-only asset files under one directory.

#include <cstddef>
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
  /// Largest settings asset read (bytes); settings are a few hundred bytes.
  static constexpr std::size_t kMaxSettingsBytes = 1u << 20;

  /// Reads "<assets>/settings/<name>.json". A missing file logs
  /// "Settings asset '<name>' not found: <path>", bad JSON logs
  /// "Settings asset '<name>' is not valid JSON: <reason>", a file over
  /// kMaxSettingsBytes logs "Settings asset '<name>' is too large: ..."
  /// without being read; all give an empty asset.
  static SettingsAsset LoadSettings(std::string_view name);
  /// Contents of "<assets>/<relativePath>", or nullopt when it cannot be read.
  static std::optional<std::string> LoadText(std::string_view relativePath);
  /// The same, refusing a file over `maxBytes` before reading it; on failure
  /// `*error` says why ("no such file", "is N bytes, over the limit of M").
  static std::optional<std::string> LoadText(std::string_view relativePath, std::size_t maxBytes,
                                             std::string* error);
};

}  // namespace rj
