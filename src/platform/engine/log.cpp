/*
 * Fans each log line out to stderr and to registered callbacks. One shared state, guarded by a
 * mutex, holds the callbacks with their ids and the echo settings. A write echoes and copies the
 * callbacks under the lock, then calls them after releasing it. Capturing rests on the same
 * registration: its constructor adds a callback that appends to its own list, and its destructor
 * removes that callback by id.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace rj {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // An owned copy, so fprintf gets a terminated string and all sinks share one line.
  LogLine line{level, std::string(text)};
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.echo && level >= s.echoLevel) {
      std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
    }
    // Copy, so a sink may add or remove sinks while it runs.
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Runs with the mutex released: it is not recursive, so a sink that logs or removes itself would
  // otherwise deadlock.
  for (auto& sink : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

void Log::SetEchoLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().echoLevel = level;
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at one address until its destructor removes
  // it.
  id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text ? 1 : 0;
  return n;
}

int LogCapture::CountContaining(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

std::string ClipForLog(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // With limit 4, "abcé" has 5 bytes and text[4] is the second byte of é, so cut drops to 3 and
  // "abc" is kept.
  size_t cut = limit;
  // Back off over continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string clipped(text.substr(0, cut));
  clipped += "... [cut: " + std::to_string(text.size()) + " bytes in all]";
  return clipped;
}

}  // namespace rj
