/*
 * Turns calls and events into numbered, timed records, appends them to a file as JSON lines and
 * keeps the latest in memory for queries. Call and Event both go through Add, which builds the
 * record and its line, hands the line to WriteLine and then stores the record in a bounded deque.
 * WriteLine opens the file lazily, follows a change of data folder and rotates by size. The open
 * path, descriptor, byte count and two failure flags are shared by the file methods, so opening
 * and closing go through OpenFile and CloseFile to keep them in step.
 */
#include "platform/sdk/sdk_journal.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace rj {
namespace {

using nlohmann::ordered_json;

// A float widened to double prints its binary noise (0.01f as
// 0.009999999776482582); going through the float's shortest text keeps the
// value a reader expects.
double ShortestDouble(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  double out = static_cast<double>(value);
  // On a parse error from_chars leaves `out` untouched, so the plainly widened value is the
  // fallback.
  std::from_chars(text, result.ptr, out);
  return out;
}

ordered_json ToJson(const SdkValue& value) {
  return std::visit(
      [](const auto& v) -> ordered_json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, float>) {
          return ShortestDouble(v);
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

// The first match wins, and the pointer aims into `args`, so it lasts only while the record and
// its fields stay unchanged.
const SdkValue* SdkRecord::Find(std::string_view key) const {
  for (const auto& [name, value] : args)
    if (name == key) return &value;
  return nullptr;
}

std::string SdkRecord::Text(std::string_view key) const {
  const SdkValue* value = Find(key);
  if (!value) return "";
  // Strings return before dump(), which would put them in quotes and throws on invalid UTF-8; a
  // bool true comes out as "true" and a null as "null".
  if (const auto* s = std::get_if<std::string>(value)) return *s;
  return ToJson(*value).dump();
}

SdkJournal::SdkJournal(std::string fileName) : fileName_(std::move(fileName)) {}

SdkJournal::~SdkJournal() { CloseFile(); }

void SdkJournal::Call(std::string_view name, SdkFields args) { Add(SdkRecord::Kind::Call, name, std::move(args)); }

void SdkJournal::Event(std::string_view name, SdkFields args) { Add(SdkRecord::Kind::Event, name, std::move(args)); }

void SdkJournal::Add(SdkRecord::Kind kind, std::string_view name, SdkFields args) {
  SdkRecord record;
  record.kind = kind;
  record.frame = Time::frameCount();
  record.time = Time::timeAsDouble();
  record.name = std::string(name);
  record.args = std::move(args);

  ordered_json line;
  line["frame"] = record.frame;
  line["time"] = record.time;
  line[kind == SdkRecord::Kind::Call ? "call" : "event"] = record.name;
  // Made an object explicitly so that an entry without arguments writes {} rather than null.
  ordered_json fields = ordered_json::object();
  for (const auto& [key, value] : record.args) fields[key] = ToJson(value);
  line["args"] = std::move(fields);
  // Texts from outside (placement names, event parameters) may hold invalid
  // UTF-8; replacing it keeps the journal readable instead of throwing.
  record.line = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);

  WriteLine(record.line);
  // The file has its line by now, so a limit of 0 switches off only the copy in memory.
  if (memoryLimit_ == 0) return;
  records_.push_back(std::move(record));
  while (records_.size() > memoryLimit_) records_.pop_front();
}

std::string SdkJournal::filePath() const {
  const std::string& folder = Application::persistentDataPath();
  if (folder.empty()) return "";
  return (std::filesystem::path(folder) / fileName_).string();
}

void SdkJournal::OpenFile(bool truncate) {
  fd_ = ::open(openPath_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0644);
  if (fd_ < 0) {
    // Stays set until the path changes or Clear runs, so a file that cannot be opened gives one
    // warning instead of one per entry.
    failedToOpen_ = true;
    Log::Warning("SDK journal could not be opened: " + openPath_ + " (" + std::strerror(errno) + ")");
    return;
  }
  struct stat info {};
  // Content left by an earlier run counts towards the size limit; anything but a regular file
  // starts at 0.
  fileBytes_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

void SdkJournal::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileBytes_ = 0;
}

void SdkJournal::Rotate() {
  // Closing first also zeroes the byte count; a descriptor kept open would follow the renamed file
  // and go on writing to it.
  CloseFile();
  std::error_code ec;
  std::filesystem::rename(openPath_, openPath_ + ".1", ec);
  if (ec) {
    // Starting afresh anyway keeps the bound; what was in the file is lost.
    Log::Warning("SDK journal " + openPath_ + " could not be moved aside (" + ec.message() +
                 "); it is started afresh");
  }
  OpenFile(/*truncate=*/true);
}

void SdkJournal::WriteLine(const std::string& line) {
  const std::string path = filePath();
  if (path.empty()) return;
  // `openPath_` starts empty, so the first entry opens the file here, as does the first one after
  // the data folder changes or after Clear.
  if (path != openPath_) {
    CloseFile();
    openPath_ = path;
    failedToOpen_ = false;
    writeFailing_ = false;
    OpenFile(/*truncate=*/false);
  }
  if (failedToOpen_) return;
  const std::string text = line + '\n';
  // With a limit of 100 and 90 bytes in the file, a 10-byte text still fits and an 11-byte one
  // rotates. An empty file is exempt, so a line longer than the limit is still written.
  if (fileBytes_ > 0 && fileBytes_ + text.size() > fileLimit_) Rotate();
  // Rotate may have failed to reopen the file.
  if (fd_ < 0) return;
  // Written straight through, line by line: the runner and tests read the file
  // while the game runs.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, or the loop might never end; it sets no errno, so the
    // message uses ENOSPC.
    if (n <= 0) {
      if (!writeFailing_) {
        writeFailing_ = true;
        Log::Warning("SDK journal " + path + " could not be written (" +
                     std::strerror(n < 0 ? errno : ENOSPC) +
                     "); entries are kept in memory only until it can be written again");
      }
      return;
    }
    done += static_cast<size_t>(n);
    fileBytes_ += static_cast<std::uint64_t>(n);
  }
  // Reached only once the whole line is out, so a partial write does not end the failing state.
  if (writeFailing_) {
    writeFailing_ = false;
    Log::Info("SDK journal " + path + " is written again");
  }
}

int SdkJournal::Count(std::string_view name) const {
  int n = 0;
  for (const SdkRecord& r : records_) n += r.name == name ? 1 : 0;
  return n;
}

int SdkJournal::CountCalls(std::string_view name) const {
  int n = 0;
  for (const SdkRecord& r : records_) n += (r.isCall() && r.name == name) ? 1 : 0;
  return n;
}

int SdkJournal::CountEvents(std::string_view name) const {
  int n = 0;
  for (const SdkRecord& r : records_) n += (r.isEvent() && r.name == name) ? 1 : 0;
  return n;
}

std::vector<std::string> SdkJournal::EventNames() const {
  std::vector<std::string> out;
  for (const SdkRecord& r : records_)
    if (r.isEvent()) out.push_back(r.name);
  return out;
}

std::vector<std::string> SdkJournal::CallNames() const {
  std::vector<std::string> out;
  for (const SdkRecord& r : records_)
    if (r.isCall()) out.push_back(r.name);
  return out;
}

// Searches from the newest entry back. Adding entries to the deque leaves the pointer valid; it
// dies when its entry is dropped by the memory limit or by Clear.
const SdkRecord* SdkJournal::Last(std::string_view name) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

void SdkJournal::Clear() {
  records_.clear();
  CloseFile();
  // An empty path makes the next WriteLine see a change and reopen the file, even in the same
  // folder.
  openPath_.clear();
  failedToOpen_ = false;
  writeFailing_ = false;
}

void SdkJournal::SetMemoryLimit(std::size_t limit) {
  memoryLimit_ = limit;
  while (records_.size() > memoryLimit_) records_.pop_front();
}

}  // namespace rj
