#include "platform/engine/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"

namespace rj {
namespace {
std::string& Directory() {
  static std::string dir = "assets";
  return dir;
}

std::string Join(std::string_view rel) {
  std::string path = Directory();
  if (!path.empty() && path.back() != '/') path += '/';
  path += rel;
  return path;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}
}  // namespace

void Resources::SetAssetDirectory(std::string path) { Directory() = std::move(path); }
const std::string& Resources::assetDirectory() { return Directory(); }

SettingsAsset Resources::LoadSettings(std::string_view name) {
  const std::string path = Join("settings/" + std::string(name) + ".json");
  std::optional<std::string> text = ReadFile(path);
  if (!text) {
    Log::Error("Settings asset '" + std::string(name) + "' not found: " + path);
    return {};
  }
  return SettingsAsset::Parse(*text, name);
}

std::optional<std::string> Resources::LoadText(std::string_view relativePath) { return ReadFile(Join(relativePath)); }

}  // namespace rj
