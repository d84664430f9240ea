#pragma once
// SdkJournal: the record a stand-in SDK keeps of every call made to it and
// every event it raised. Each entry is kept in memory (the most recent ones,
// for tests and the headless runner) and appended as one JSON line to a file
// of its own in the data folder (Application::persistentDataPath(); nothing is
// written while that is empty):
//
//   {"frame":12,"time":0.4,"call":"ShowInterstitial","args":{"placement":"DefaultInterstitial"}}
//   {"frame":13,"time":0.43333,"event":"InterstitialAdOpened","args":{}}
//
// "frame" is Time::frameCount() and "time" the scaled Time::timeAsDouble() at
// the moment of writing. Main thread only.
//
// A file that would grow past its size limit is moved aside to "<file>.1"
// (replacing the one before) and started afresh, so a journal takes at most
// twice its limit on disk. When the file cannot be written (a full disk), a
// warning says so once and entries are kept in memory only until a write
// succeeds again.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rj {

/// A value written with an entry: null, bool, integer, float (written with the
/// float's shortest text), double, or text.
using SdkValue = std::variant<std::nullptr_t, bool, std::int64_t, float, double, std::string>;
/// Named values in the order they are written.
using SdkFields = std::vector<std::pair<std::string, SdkValue>>;

/// One call made to a stand-in, or one event it raised.
struct SdkRecord {
  enum class Kind { Call, Event };
  Kind kind = Kind::Call;
  std::int64_t frame = 0;
  /// Scaled seconds since start-up.
  double time = 0.0;
  std::string name;
  SdkFields args;
  /// The entry's JSON line (without the line break).
  std::string line;

  bool isCall() const { return kind == Kind::Call; }
  bool isEvent() const { return kind == Kind::Event; }
  /// The argument's value, or null when absent.
  const SdkValue* Find(std::string_view key) const;
  /// The argument as text: strings as they are, others as their JSON text; "" when absent.
  std::string Text(std::string_view key) const;
};

class SdkJournal {
 public:
  /// Entries kept in memory unless SetMemoryLimit says otherwise.
  static constexpr std::size_t kDefaultMemoryLimit = 20000;
  /// Size of the file at which it is rotated, unless SetFileLimit says otherwise.
  static constexpr std::uint64_t kDefaultFileLimit = 16u << 20;

  /// `fileName` is the journal's file in the data folder ("sdk-ad-mediation.jsonl").
  explicit SdkJournal(std::string fileName);
  ~SdkJournal();
  SdkJournal(const SdkJournal&) = delete;
  SdkJournal& operator=(const SdkJournal&) = delete;

  /// Records a call made to the service.
  void Call(std::string_view name, SdkFields args = {});
  /// Records an event the service raised.
  void Event(std::string_view name, SdkFields args = {});

  /// The kept entries, oldest first.
  const std::deque<SdkRecord>& records() const { return records_; }
  /// Kept entries named `name` (calls and events alike).
  int Count(std::string_view name) const;
  /// Kept calls named `name`.
  int CountCalls(std::string_view name) const;
  /// Kept events named `name`.
  int CountEvents(std::string_view name) const;
  /// Names of the kept events, oldest first.
  std::vector<std::string> EventNames() const;
  /// Names of the kept calls, oldest first.
  std::vector<std::string> CallNames() const;
  /// The most recent kept entry named `name`, or null.
  const SdkRecord* Last(std::string_view name) const;

  /// Forgets the kept entries and closes the file (later entries reopen it, appending).
  void Clear();
  /// How many entries to keep in memory; the oldest go first. 0 keeps none.
  void SetMemoryLimit(std::size_t limit);
  /// Size in bytes past which the file is rotated (at least one line is
  /// always written to a fresh file).
  void SetFileLimit(std::uint64_t bytes) { fileLimit_ = bytes; }
  const std::string& fileName() const { return fileName_; }
  /// Full path of the file entries go to now ("" while there is no data folder).
  std::string filePath() const;

 private:
  void Add(SdkRecord::Kind kind, std::string_view name, SdkFields args);
  void WriteLine(const std::string& line);
  void OpenFile(bool truncate);
  void CloseFile();
  void Rotate();

  std::string fileName_;
  std::deque<SdkRecord> records_;
  std::size_t memoryLimit_ = kDefaultMemoryLimit;
  std::uint64_t fileLimit_ = kDefaultFileLimit;
  int fd_ = -1;
  std::uint64_t fileBytes_ = 0;
  std::string openPath_;
  bool failedToOpen_ = false;
  bool writeFailing_ = false;
};

}  // namespace rj
