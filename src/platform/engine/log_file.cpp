/*
 * Appends stamped log lines to a file, moving the full or previous one to a ".1" name. Opening
 * rotates first, then registers a sink that shares ownership of the path, stream, byte count and
 * mutex. Closing removes the sink before it closes the stream under that mutex, so a late line
 * finds a null stream and is dropped.
 */
#include "platform/engine/log_file.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace rj {

namespace {

const char* LevelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

/// "YYYY-MM-DDTHH:MM:SS.mmmZ" for now.
std::string UtcStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The part below one second: 1234567 ms since the epoch leaves 567.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::uintmax_t maxBytes) {
  auto state = std::make_shared<State>();
  state->path = path;
  state->maxBytes = maxBytes;
  {
    std::lock_guard lock(state->mutex);
    // Comes before AddSink, so a failed open leaves no sink behind.
    if (!state->Rotate()) return nullptr;
  }
  std::unique_ptr<LogFile> log(new LogFile(state));
  log->path_ = path;
  log->sink_ = Log::AddSink([state](const LogLine& line) { state->Write(line); });
  return log;
}

LogFile::~LogFile() {
  Log::RemoveSink(sink_);
  std::lock_guard lock(state_->mutex);
  if (state_->file) std::fclose(state_->file);
  state_->file = nullptr;
}

// The caller holds the mutex. On failure `file` stays null, which makes Write drop later lines.
bool LogFile::State::Rotate() {
  if (file) std::fclose(file);
  file = nullptr;
  written = 0;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".1", ec);
  file = std::fopen(path.c_str(), "w");
  return file != nullptr;
}

void LogFile::State::Write(const LogLine& line) {
  std::lock_guard lock(mutex);
  if (!file) return;
  const std::string text = UtcStamp() + " " + LevelWord(line.level) + line.text + "\n";
  // With maxBytes 100 and 90 written, a 20-byte line rotates first. The `written > 0` test lets a
  // line longer than maxBytes go into an empty file instead of rotating for nothing.
  if (written > 0 && written + text.size() > maxBytes && !Rotate()) return;
  if (std::fwrite(text.data(), 1, text.size(), file) == text.size()) written += text.size();
  // Flushed line by line: the file is what is left when the game crashes.
  std::fflush(file);
}

}  // namespace rj
