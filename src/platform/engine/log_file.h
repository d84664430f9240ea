#pragma once
// LogFile: keeps the log of the running process in a file, each line stamped
// with the UTC time ("2026-12-25T04:05:06.789Z warning: text"). Opening moves
// the file a previous run left to "<name>.1" (replacing the one before), so
// the folder holds this run and the last one. A run that writes more than
// `maxBytes` moves its own file to "<name>.1" and goes on in a fresh one: the
// two files never hold more than about twice `maxBytes`, and always the
// latest lines.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/log.h"

namespace rj {

class LogFile {
 public:
  /// Opens `path` and adds a log sink writing every line (all levels) to it.
  /// Null when the file cannot be written; the game runs on without it.
  static std::unique_ptr<LogFile> Open(const std::string& path, std::uintmax_t maxBytes = kDefaultMaxBytes);
  /// Removes the sink and closes the file.
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::string& path() const { return path_; }

  static constexpr std::uintmax_t kDefaultMaxBytes = 1u << 20;

 private:
  /// What the sink writes to; shared with the sink, so a line written on
  /// another thread while the file closes finds it still there.
  struct State {
    std::string path;
    std::uintmax_t maxBytes = 0;
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::uintmax_t written = 0;
    void Write(const LogLine& line);
    /// Moves the current file to "<path>.1" and opens a new one; false if it cannot.
    bool Rotate();
  };

  explicit LogFile(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
  std::string path_;
  int sink_ = 0;
};

}  // namespace rj
