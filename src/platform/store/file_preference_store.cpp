/*
 * Keeps preferences in one file that is read whole at construction and rewritten whole by the
 * setters and deletes. Load either takes over every parsed entry or moves the file aside and
 * leaves the map empty. Changes go to the shared in-memory values first and to the file second, so
 * reads see a new value even when its write fails.
 */
#include "platform/store/file_preference_store.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"

namespace rj {
namespace {

// The file: the header line, then one entry per record:
//   <type> <key bytes> <value bytes>\n<key><value>\n
// with type i (decimal int), f (the float's 32 bits in hex, so it reads back
// exactly) or s (the text as it is). Lengths make any byte valid in keys and texts.
constexpr std::string_view kHeader = "rampjet-prefs 1\n";

std::uint32_t BitsOf(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float FloatOf(std::uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string Encode(const PreferenceValue& value, char& type) {
  if (const int* i = std::get_if<int>(&value)) {
    type = 'i';
    return std::to_string(*i);
  }
  if (const float* f = std::get_if<float>(&value)) {
    type = 'f';
    char hex[16];
    // Padded to eight digits because Decode refuses any other length: 1.0f is written as 3f800000.
    std::snprintf(hex, sizeof hex, "%08x", BitsOf(*f));
    return hex;
  }
  type = 's';
  return std::get<std::string>(value);
}

bool Decode(char type, const std::string& text, PreferenceValue& out) {
  std::size_t used = 0;
  try {
    switch (type) {
      // stoi stops at the first character it cannot use, so the count must cover the whole text:
      // "12x" uses 2 of 3 characters and is refused. Empty or out-of-range text throws and ends in
      // the catch below.
      case 'i': out = std::stoi(text, &used); return used == text.size() && !text.empty();
      case 'f':
        if (text.size() != 8) return false;
        out = FloatOf(static_cast<std::uint32_t>(std::stoul(text, &used, 16)));
        return used == text.size();
      case 's': out = text; return true;
      default: return false;
    }
  } catch (const std::exception&) {
    return false;
  }
}

/// Reads every entry of `content` into `values`; false if any of it is malformed.
bool Parse(const std::string& content, PreferenceValues& values) {
  // Content shorter than the header, an empty file included, fails here too; the header with
  // nothing after it is a valid store without entries.
  if (content.compare(0, kHeader.size(), kHeader) != 0) return false;
  std::size_t at = kHeader.size();
  while (at < content.size()) {
    const std::size_t eol = content.find('\n', at);
    if (eol == std::string::npos) return false;
    const std::string line = content.substr(at, eol - at);
    char type = 0;
    long long keyBytes = -1, valueBytes = -1;
    int used = 0;
    // %n does not count towards the result, so 3 means all fields were read. It gives the
    // characters consumed, which must be the whole line: "i 3 2" consumes 5.
    if (std::sscanf(line.c_str(), "%c %lld %lld%n", &type, &keyBytes, &valueBytes, &used) != 3 ||
        static_cast<std::size_t>(used) != line.size())
      return false;
    // Bounding each length by the content size first keeps the sum below from overflowing.
    if (keyBytes <= 0 || valueBytes < 0 || keyBytes > static_cast<long long>(content.size()) ||
        valueBytes > static_cast<long long>(content.size()))
      return false;
    const std::size_t start = eol + 1;
    const auto k = static_cast<std::size_t>(keyBytes), v = static_cast<std::size_t>(valueBytes);
    // For "i 3 2" followed by "vol10", start is at the "v", k is 3 and v is 2, so the byte at
    // start + 5 must be the closing line break.
    if (start + k + v + 1 > content.size() || content[start + k + v] != '\n') return false;
    PreferenceValue value;
    if (!Decode(type, content.substr(start + k, v), value)) return false;
    values.Set(std::string_view(content).substr(start, k), std::move(value));
    at = start + k + v + 1;
  }
  return true;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file) : path_(std::move(file)) { Load(); }

std::unique_ptr<FilePreferenceStore> FilePreferenceStore::OpenInFolder(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  // An error here is not reported at once: the store starts empty, and a write that cannot reach
  // the folder logs the failure.
  std::filesystem::create_directories(dataFolder, ec);
  return std::make_unique<FilePreferenceStore>(dataFolder / std::string(kFileName));
}

void FilePreferenceStore::Load() {
  std::error_code ec;
  // A missing file is a normal first start and not corruption; the first write creates it.
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // Parsed into a map of its own, because a malformed record may follow good ones and a half-read
  // store must not reach values_.
  PreferenceValues loaded;
  if (in && Parse(content.str(), loaded)) {
    values_ = std::move(loaded);
    return;
  }
  // A second corruption within the same millisecond gets a name of its own.
  const std::string base = path_.string() + ".corrupt-" + Timestamp();
  std::filesystem::path aside = base;
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  std::filesystem::rename(path_, aside, ec);
  Log::Error("Preference store " + path_.string() + " is not a readable store; it was moved to " + aside.string() +
             " and a fresh store started");
}

void FilePreferenceStore::Write() {
  std::string content(kHeader);
  values_.ForEach([&content](const std::string& key, const PreferenceValue& value) {
    char type = 0;
    const std::string text = Encode(value, type);
    content += type;
    content += ' ' + std::to_string(key.size()) + ' ' + std::to_string(text.size()) + '\n';
    content += key;
    content += text;
    content += '\n';
  });
  // The temporary file sits in the same folder, so the rename stays within one file system and can
  // replace the old file in one step.
  const std::filesystem::path temp = path_.string() + ".new";
  bool ok = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushed before the state is checked, so that an error in handing over buffered bytes counts
    // as a failed write. The scope then closes the stream before the rename.
    out.flush();
    ok = static_cast<bool>(out);
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, path_, ec);
    ok = !ec;
  }
  // The old file is still in place after a failure. As each write holds the whole map, the next
  // one that succeeds also brings this value to disk.
  if (!ok) {
    std::filesystem::remove(temp, ec);
    Log::Error("Preference store " + path_.string() + ": the write failed; the value is kept in memory only");
  }
  lastWriteOk_ = ok;
}

void FilePreferenceStore::SetInt(std::string_view key, int value) {
  values_.Set(key, value);
  Write();
}

void FilePreferenceStore::SetFloat(std::string_view key, float value) {
  values_.Set(key, value);
  Write();
}

void FilePreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.Set(key, std::string(value));
  Write();
}

void FilePreferenceStore::DeleteKey(std::string_view key) {
  // Spares a rewrite of the whole file when there is nothing to remove.
  if (!values_.Has(key)) return;
  values_.Erase(key);
  Write();
}

void FilePreferenceStore::DeleteAll() {
  values_.Clear();
  Write();
}

}  // namespace rj
