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
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::uintmax_t maxBytes) {
  std::unique_ptr<LogFile> log(new LogFile(path, maxBytes));
  if (!log->Rotate()) return nullptr;
  LogFile* self = log.get();
  log->sink_ = Log::AddSink([self](const LogLine& line) { self->Write(line); });
  return log;
}

LogFile::~LogFile() {
  if (sink_ != 0) Log::RemoveSink(sink_);
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
}

bool LogFile::Rotate() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  written_ = 0;
  std::error_code ec;
  if (std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, path_ + ".1", ec);
  file_ = std::fopen(path_.c_str(), "w");
  return file_ != nullptr;
}

void LogFile::Write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  const std::string text = UtcStamp() + " " + LevelWord(line.level) + line.text + "\n";
  if (written_ > 0 && written_ + text.size() > maxBytes_ && !Rotate()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) == text.size()) written_ += text.size();
  // Flushed line by line: the file is what is left when the game crashes.
  std::fflush(file_);
}

}  // namespace rj
