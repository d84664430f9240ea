#pragma once
// The runtime's log: information, warning and error lines. Lines go to every
// registered sink (stderr by default); tests read them through LogCapture.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rj {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  /// Adds a sink; returns an id for RemoveSink. Sinks are called on the writing thread.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  /// Whether lines are echoed to stderr (on by default; the sim and tests may turn it off).
  static void SetEcho(bool echo);
  /// Lowest level echoed to stderr (Info by default).
  static void SetEchoLevel(LogLevel level);
};

/// Longest piece of an outside text (an answer, a file) that goes into a log line.
inline constexpr size_t kLogTextLimit = 64u << 10;

/// `text` for a log line: whole when it fits in `limit` bytes, else its first
/// `limit` bytes (not splitting a UTF-8 sequence) followed by
/// "... [cut: N bytes in all]".
std::string ClipForLog(std::string_view text, size_t limit = kLogTextLimit);

/// Collects every log line written while it is alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  /// Number of lines whose text contains `fragment`.
  int CountContaining(std::string_view fragment) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace rj
