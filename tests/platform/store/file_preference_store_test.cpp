/*
 * Checks how the file-backed store copes with damaged files and failing writes. The tests put
 * chosen bytes or obstacles in a temporary folder, open a store there, and look at the values, the
 * log and the files left behind. A file that cannot be read is renamed and replaced by a fresh
 * store, while a failed write leaves the value in memory for a later write.
 */
#include "platform/store/file_preference_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "temp_dir.h"

namespace rj {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorruptCopies(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("prefs.store.corrupt-")) found.push_back(entry.path());
  return found;
}

// Binary mode keeps the bytes exact, which the later comparison with the moved file depends on.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// DeleteAllSurvivesReopen, for all persistent stores, is in preference_store_test.cpp.
TEST(FilePreferenceStore, DeleteAllLeavesNoTemporaryFile) {
  testing::TempDir dir;
  {
    FilePreferenceStore store(dir / "prefs.store");
    store.SetInt("a", 1);
    store.DeleteAll();
    store.SetInt("b", 2);
  }
  EXPECT_FALSE(fs::exists(dir / "prefs.store.new"));
}

TEST(FilePreferenceStore, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  std::string valid;
  {
    testing::TempDir dir;
    FilePreferenceStore store(dir / "prefs.store");
    store.SetString("key0", "value");
    store.SetInt("key1", 7);
    // Read while the store is still open, so both values must be on disk as soon as their setters
    // return.
    valid = ReadFile(dir / "prefs.store");
  }
  struct Case {
    const char* why;
    std::string bytes;
  };
  // After the first line, an entry is a type letter, the key length and the value length, then key
  // and value run together: "i 4 1" with "key01" means key0 = 1. Each case breaks one of these
  // rules or the file as a whole.
  const std::vector<Case> cases = {
      {"garbage bytes", std::string(3000, 'g')},
      {"an empty file", ""},
      {"the last entry cut short", valid.substr(0, valid.size() - 2)},
      {"a length beyond the file", "rampjet-prefs 1\ns 4 999999999999\nkey0x\n"},
      {"a negative length", "rampjet-prefs 1\ns 4 -1\nkey0\n"},
      {"an unknown type", "rampjet-prefs 1\nq 4 1\nkey01\n"},
      {"an int that is not a number", "rampjet-prefs 1\ni 4 2\nkey0zz\n"},
      {"an int beyond the type", "rampjet-prefs 1\ni 4 10\nkey09999999999\n"},
      {"a float of the wrong width", "rampjet-prefs 1\nf 4 4\nkey01234\n"},
      {"trailing text in an entry's header", "rampjet-prefs 1\ni 4 1 x\nkey01\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDir dir;
    const fs::path file = dir / "prefs.store";
    WriteFile(file, c.bytes);
    LogCapture log;
    {
      FilePreferenceStore store(file);
      // Nothing is salvaged from a damaged file, even when just its last two bytes are missing.
      EXPECT_FALSE(store.HasKey("key0"));
      store.SetInt("fresh", 1);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    const auto copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), c.bytes) << "the unreadable file is kept unchanged";
    EXPECT_NE(log.lines()[0].text.find(copies[0].string()), std::string::npos);

    log.Clear();
    FilePreferenceStore reopened(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
  }
}

TEST(FilePreferenceStore, SecondCorruptionGetsItsOwnName) {
  testing::TempDir dir;
  LogCapture log;
  WriteFile(dir / "prefs.store", "a");
  { FilePreferenceStore store(dir / "prefs.store"); }
  // The second bad file must not overwrite the copy kept from the first, even when both are moved
  // within moments.
  WriteFile(dir / "prefs.store", "b");
  { FilePreferenceStore store(dir / "prefs.store"); }
  EXPECT_EQ(CorruptCopies(dir.path()).size(), 2u);
}

TEST(FilePreferenceStore, FailingWriteLogsAndKeepsTheValueInMemory) {
  testing::TempDir dir;
  const fs::path folder = dir / "data";
  auto store = FilePreferenceStore::OpenInFolder(folder);
  store->SetInt("k", 1);
  EXPECT_TRUE(store->lastWriteSucceeded());
  fs::remove_all(folder);
  // A regular file in the folder's place makes any path below it fail to open, whatever rights the
  // test runs with.
  WriteFile(folder, "a file where the folder was");

  LogCapture log;
  store->SetInt("k", 2);
  EXPECT_FALSE(store->lastWriteSucceeded());
  EXPECT_EQ(log.CountContaining("the write failed"), 1);
  EXPECT_EQ(store->GetInt("k"), 2);

  fs::remove(folder);
  fs::create_directories(folder);
  // Only s is set here, yet k must come back as 2, so a write stores the whole set of values.
  store->SetString("s", "x");
  EXPECT_TRUE(store->lastWriteSucceeded());
  FilePreferenceStore reopened(folder / "prefs.store");
  EXPECT_EQ(reopened.GetInt("k"), 2) << "the next write carries the values kept in memory";
  EXPECT_EQ(reopened.GetString("s"), "x");
}

}  // namespace
}  // namespace rj
