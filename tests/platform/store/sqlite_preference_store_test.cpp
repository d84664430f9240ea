/*
 * Drives the SQLite store against real files in temporary folders and judges it from outside:
 * through a second raw connection, by the files and bytes left in the folder, and by the captured
 * log. The damage tests plant a bad file, let the store open it, then open the same path again to
 * see that the replacement holds its value. A store closes when it leaves its scope, so the inner
 * braces decide when its file is complete.
 */
#include "platform/store/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "temp_dir.h"

namespace rj {
namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so callers check the count before they use the first path.
std::vector<fs::path> CorruptCopies(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) found.push_back(entry.path());
  }
  return found;
}

// Truncation replaces whatever an earlier store left at the path. The stream closes on return, so
// a store opened next finds all the bytes.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A second connection on the same file, as another process would see it.
class RawConnection {
 public:
  explicit RawConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawConnection() { sqlite3_close(db_); }
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  std::string Text(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string result = "<none>";
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      // SQLite owns this text and releases it with the statement, so it is copied before the
      // finalize.
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(SqlitePreferenceStore, FileIsWalAndEveryWriteIsCommittedAtOnce) {
  testing::TempDir dir;
  SqlitePreferenceStore store(dir / "prefs.sqlite");
  store.SetInt("ROUNDS_PLAYED", 12);
  // Still open: another connection already sees the committed row.
  RawConnection other(dir / "prefs.sqlite");
  // WAL mode is recorded in the database file, so a connection that did not ask for it reports it
  // too.
  EXPECT_EQ(other.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'ROUNDS_PLAYED'"), "12");
  EXPECT_NE(other.Text("SELECT sql FROM sqlite_schema WHERE name = 'prefs'").find("WITHOUT ROWID"),
            std::string::npos);
}

struct UnreadableFile {
  const char* why;
  std::string bytes;
};

// The store must be closed before the read: closing the last connection moves the WAL into the
// main file, and only that file is returned. The 200 values of 100 bytes make 20,000 bytes, enough
// to span several pages.
std::string ValidDatabaseBytes() {
  testing::TempDir dir;
  {
    SqlitePreferenceStore store(dir / "prefs.sqlite");
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  return ReadFile(dir / "prefs.sqlite");
}

// The table has the store's name but neither its key nor its value column, so the file is valid to
// SQLite and the mismatch shows only when the columns are used. The temporary connection closes at
// the end of its statement, before the read.
std::string ForeignDatabaseBytes() {
  testing::TempDir dir;
  RawConnection(dir / "other.db").Exec("CREATE TABLE prefs (name TEXT, data BLOB)");
  return ReadFile(dir / "other.db");
}

TEST(SqlitePreferenceStore, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  const std::string valid = ValidDatabaseBytes();
  ASSERT_GT(valid.size(), 8192u);
  std::string brokenPages = valid;
  // The first 4096 bytes stay, so the 100-byte SQLite header still looks right and the damage lies
  // in what follows. The size check above makes sure there is something to overwrite.
  for (size_t i = 4096; i < brokenPages.size(); ++i) brokenPages[i] = static_cast<char>(0xA5);
  const std::vector<UnreadableFile> cases = {
      {"garbage bytes", std::string(3000, 'g')},
      {"truncated header", valid.substr(0, 40)},
      {"pages after the header overwritten", brokenPages},
      {"a database of another shape", ForeignDatabaseBytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    WriteFile(file, c.bytes);

    LogCapture log;
    {
      SqlitePreferenceStore store(file);
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_FALSE(store.HasKey("key0"));
      store.SetInt("fresh", 1);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("is not a readable database"), std::string::npos);

    const auto copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), c.bytes) << "the corrupt file is kept unchanged";
    // The message carries the full path of the copy, which ties the error to the file that was
    // kept.
    EXPECT_NE(log.lines()[0].text.find(copies[0].string()), std::string::npos);

    // The fresh store is a real one: it reopens cleanly with its value.
    log.Clear();
    SqlitePreferenceStore reopened(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
  }
}

// A store file of 0 bytes (truncated, or a stray empty file) holds no store:
// it is moved aside with a log line rather than silently taken as a new store.
// A 0-byte file whose WAL holds the writes is a store, and opens with them.
TEST(SqlitePreferenceStore, EmptyFileIsMovedAsideWithALogLine) {
  testing::TempDir dir;
  const fs::path file = dir / "prefs.sqlite";
  WriteFile(file, "");
  LogCapture log;
  {
    SqlitePreferenceStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    store.SetInt("fresh", 1);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  // SQLite takes a 0-byte file for a new, empty database and reports no error, so this case needs
  // its own check and has its own message.
  EXPECT_NE(log.lines()[0].text.find("is empty (0 bytes, no WAL); moved it to"), std::string::npos);
  const auto copies = CorruptCopies(dir.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(fs::file_size(copies[0]), 0u);
  log.Clear();
  SqlitePreferenceStore reopened(file);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(reopened.GetInt("fresh"), 1);
}

// After a checkpoint the main file holds every value: the WAL can go.
TEST(SqlitePreferenceStore, CheckpointLeavesNothingInTheWalThatTheMainFileLacks) {
  testing::TempDir dir;
  const fs::path file = dir / "prefs.sqlite";
  const fs::path copy = dir / "copy.sqlite";
  {
    // The copy below has to be taken while this store is open, because closing it would move
    // "after" into the main file as well.
    SqlitePreferenceStore store(file);
    {
      PreferenceBatch batch(store);
      for (int i = 0; i < 50; ++i) store.SetInt("k" + std::to_string(i), i);
    }
    store.Checkpoint();
    store.SetInt("after", 1);  // only in the WAL
    // The open store's main file, copied without its WAL, as a lost WAL leaves it.
    fs::copy_file(file, copy);
    // Written after the copy was taken, so the copy must still read 0 for k0.
    store.SetInt("k0", 100);
  }
  SqlitePreferenceStore reopened(copy);
  EXPECT_TRUE(reopened.IsPersistent());
  // The default -1 is none of the values 0 to 49, so a lost key cannot pass.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(reopened.GetInt("k" + std::to_string(i), -1), i);
  EXPECT_FALSE(reopened.HasKey("after"));
}

// If the second move reused the name of the first, one copy would be left instead of two.
TEST(SqlitePreferenceStore, SecondCorruptionInTheSameSecondGetsItsOwnName) {
  testing::TempDir dir;
  const fs::path file = dir / "prefs.sqlite";
  LogCapture log;
  WriteFile(file, std::string(600, 'a'));
  { SqlitePreferenceStore store(file); }
  WriteFile(file, std::string(600, 'b'));
  { SqlitePreferenceStore store(file); }
  EXPECT_EQ(CorruptCopies(dir.path()).size(), 2u);
}

TEST(SqlitePreferenceStore, FailingWriteLogsAndKeepsTheValueInMemory) {
  testing::TempDir dir;
  SqlitePreferenceStore store(dir / "prefs.sqlite");
  store.SetInt("k", 1);
  store.SetInt("gone", 1);

  RawConnection other(dir / "prefs.sqlite");
  // Takes the single write lock that WAL mode allows without changing a row, so the store's own
  // writes are refused while reads still work.
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
  LogCapture log;
  store.SetInt("k", 2);
  store.SetString("s", "x");
  store.DeleteKey("gone");
  ASSERT_EQ(log.lines().size(), 3u);
  for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Error);
  EXPECT_EQ(log.CountContaining("write of key \"k\" failed"), 1);
  EXPECT_EQ(log.CountContaining("delete of key \"gone\" failed"), 1);
  EXPECT_EQ(store.GetInt("k"), 2);
  EXPECT_EQ(store.GetString("s"), "x");
  EXPECT_FALSE(store.HasKey("gone"));

  // Once the lock is gone, writes reach the file again.
  other.Exec("ROLLBACK");
  log.Clear();
  // The value has to differ from the 2 held in memory: a write of the held value commits nothing
  // and would leave the file at 1.
  store.SetInt("k", 4);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'k'"), "4");
}

TEST(SqlitePreferenceStore, UnopenableFolderKeepsValuesInMemory) {
  testing::TempDir dir;
  WriteFile(dir / "not-a-folder", "x");
  LogCapture log;
  // A plain file stands where the folder should be, so no database can be created beneath it. The
  // caller still gets a working store, not null.
  auto store = SqlitePreferenceStore::OpenInFolder(dir / "not-a-folder");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(log.CountContaining("could not be opened"), 1);
  store->SetInt("k", 5);
  store->SetFloat("f", 0.5f);
  EXPECT_EQ(store->GetInt("k"), 5);
  EXPECT_EQ(store->GetFloat("f"), 0.5f);
  EXPECT_EQ(log.lines().size(), 1u) << "memory-only writes log nothing more";
}

TEST(SqlitePreferenceStore, RowsOfUnknownTypeAreSkippedWithAWarning) {
  testing::TempDir dir;
  { SqlitePreferenceStore store(dir / "prefs.sqlite"); store.SetInt("good", 1); }
  {
    RawConnection other(dir / "prefs.sqlite");
    // Each row breaks one rule: type 9 is unknown, 'seven' is text under the integer type 0, and
    // 9999999999 is above the int limit of 2147483647.
    other.Exec("INSERT INTO prefs VALUES ('odd', 9, 1), ('intAsText', 0, 'seven'), ('huge', 0, 9999999999)");
  }
  LogCapture log;
  SqlitePreferenceStore store(dir / "prefs.sqlite");
  EXPECT_EQ(store.GetInt("good"), 1);
  EXPECT_FALSE(store.HasKey("odd"));
  EXPECT_FALSE(store.HasKey("intAsText"));
  EXPECT_FALSE(store.HasKey("huge"));
  EXPECT_EQ(log.lines().size(), 3u);
  // Bad rows cost one log line each and do not condemn the file, so it stays in place with its
  // good row.
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

}  // namespace
}  // namespace rj
