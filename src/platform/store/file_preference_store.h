#pragma once
// A preference store kept as one small file in the data folder, rewritten
// whole on every write (to a temporary file that then replaces it, so the file
// is always either the old or the new content). The browser build uses it: its
// data folder lives in the page's IndexedDB.
//
// Same failure rules as the SQLite store: a file that cannot be read as a
// store is renamed with a ".corrupt-<timestamp>" suffix, an error is logged and
// a fresh store starts; a write that fails logs an error and the value stays
// in memory. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/cached_preference_store.h"

namespace rj {

class FilePreferenceStore final : public CachedPreferenceStore {
 public:
  /// File name of the store inside the data folder.
  static constexpr std::string_view kFileName = "prefs.store";

  /// Opens or creates the store at `file`, loading every key into memory.
  explicit FilePreferenceStore(std::filesystem::path file);
  /// Opens the store kFileName in `dataFolder`, creating the folder if needed.
  static std::unique_ptr<FilePreferenceStore> OpenInFolder(const std::filesystem::path& dataFolder);

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  /// Nothing to do: every write is already in the file when it returns.
  void Save() override {}

  /// Whether the last write reached the file.
  bool lastWriteSucceeded() const { return lastWriteOk_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  void Load();
  void Write();

  std::filesystem::path path_;
  bool lastWriteOk_ = true;
};

}  // namespace rj
