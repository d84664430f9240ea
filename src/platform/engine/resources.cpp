/*
 * Finds asset files under one process-wide root folder and reads them whole, as raw bytes. Each
 * load joins its relative name to the root, then uses one of two readers: one without a size cap,
 * and one that enforces a cap and gives a reason when it refuses. Settings go through the capped
 * reader, and a file that can't be read is logged and becomes an empty asset. Text loads log
 * nothing here and hand back nullopt. The root is looked up on each load, so changing it affects
 * later loads only.
 */
#include "platform/engine/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"

namespace rj {
namespace {
// A function-local static, so it is built on first use, even during static initialisation.
std::string& Directory() {
  static std::string dir = "assets";
  return dir;
}

// "assets" and "assets/" both give "assets/a.txt" for "a.txt"; an empty root leaves the relative
// path as it is.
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
  // Tests the input stream, because inserting an empty buffer sets failbit on `ss`; an empty file
  // thus yields "" and not nullopt.
  if (in.bad()) return std::nullopt;
  return ss.str();
}
// Reads at most `maxBytes`; a larger file (by its size, or by what it turns
// out to hold) is refused without being read whole.
std::optional<std::string> ReadFileLimited(const std::string& path, size_t maxBytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail("no such file");
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  auto tooLarge = [&](std::uintmax_t bytes) {
    return fail("is " + std::to_string(bytes) + " bytes, over the limit of " + std::to_string(maxBytes));
  };
  if (!ec && size > maxBytes) return tooLarge(size);
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be opened");
  // With no known size this starts empty and the loop below reads everything.
  std::string text(ec ? 0 : static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // It may have grown since its size was taken.
  char more[4096];
  // The last chunk is usually short, which fails the read but still leaves bytes to append: 5000
  // extra bytes arrive as 4096, then 904.
  while (in.read(more, sizeof more) || in.gcount() > 0) {
    if (text.size() + static_cast<size_t>(in.gcount()) > maxBytes) {
      return tooLarge(text.size() + static_cast<size_t>(in.gcount()));
    }
    text.append(more, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return fail("cannot be read");
  return text;
}

}  // namespace

void Resources::SetAssetDirectory(std::string path) { Directory() = std::move(path); }
const std::string& Resources::assetDirectory() { return Directory(); }

SettingsAsset Resources::LoadSettings(std::string_view name) {
  const std::string path = Join("settings/" + std::string(name) + ".json");
  std::string error;
  std::optional<std::string> text = ReadFileLimited(path, kMaxSettingsBytes, &error);
  if (!text) {
    // The branches depend on the exact wording from ReadFileLimited; "is 2000000 bytes, ..." is
    // logged as "is too large: 2000000 bytes, ...".
    if (error == "no such file") {
      Log::Error("Settings asset '" + std::string(name) + "' not found: " + path);
    } else {
      Log::Error("Settings asset '" + std::string(name) + "' " +
                 (error.rfind("is ", 0) == 0 ? "is too large: " + error.substr(3) : error) + ": " + path);
    }
    return {};
  }
  return SettingsAsset::Parse(*text, name);
}

std::optional<std::string> Resources::LoadText(std::string_view relativePath) { return ReadFile(Join(relativePath)); }

std::optional<std::string> Resources::LoadText(std::string_view relativePath, size_t maxBytes,
                                               std::string* error) {
  return ReadFileLimited(Join(relativePath), maxBytes, error);
}

}  // namespace rj
