#pragma once
// BenchFolder: a fresh scratch folder for one benchmark, removed with it.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class BenchFolder {
 public:
  /// A new folder in the system's temporary folder, named `stem` plus a unique suffix.
  explicit BenchFolder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data());
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
