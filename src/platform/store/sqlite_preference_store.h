#pragma once
// The persistent preference store: one SQLite file in the data folder.
//
// Every write outside a batch is its own transaction, every batch one
// transaction, in WAL mode with synchronous=NORMAL, so a write that has
// returned survives the process being killed at any moment (the last writes
// may be lost on power failure). A write of the value already stored is not
// written again. Reads are served from a cache that is loaded once at open and
// never touch the file. Checkpoint() copies the WAL into the main file (the
// progress save asks for one after every save), so a lost or damaged WAL
// costs at most the writes since the last checkpoint.
//
// The outside world can fail, and the game keeps running when it does:
// - a file that is not a readable store (garbage bytes, a truncated or corrupt
//   database, a foreign schema, a file of 0 bytes with no WAL beside it) is
//   renamed with a ".corrupt-<timestamp>" suffix, an error is logged, and a
//   fresh store is started in its place;
// - a file that cannot be opened at all leaves the store in memory only;
// - a failing write (disk full, read-only, locked) logs an error and the value
//   is kept in memory.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/cached_preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rj {

class SqlitePreferenceStore final : public CachedPreferenceStore {
 public:
  /// File name of the store inside the data folder.
  static constexpr std::string_view kFileName = "prefs.sqlite";

  /// Opens or creates the store file at `file`, loading every key into memory.
  explicit SqlitePreferenceStore(std::filesystem::path file);
  /// Opens the store kFileName in `dataFolder`, creating the folder if needed.
  static std::unique_ptr<SqlitePreferenceStore> OpenInFolder(const std::filesystem::path& dataFolder);
  ~SqlitePreferenceStore() override;

  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  /// Nothing to do: every write is already durable when it returns.
  void Save() override {}

  /// Crash-test hook: when the environment variable of this name holds a
  /// number N > 0, the process kills itself with SIGKILL right after its N-th
  /// commit that wrote something (counted from the store's opening), so a test
  /// can stop a run after every single commit in turn.
  static constexpr const char* kKillAfterCommitVariable = "RAMPJET_STORE_KILL_AFTER_COMMIT";

  /// Whether writes reach the file (false when the file could not be opened).
  bool IsPersistent() const { return db_ != nullptr; }
  /// The store file.
  const std::filesystem::path& path() const { return path_; }

 private:
  enum class OpenResult { kOk, kUnreadable, kFailed };

  OpenResult Open(std::string& error);
  OpenResult Load(std::string& error);
  void Close();
  /// Runs a prepared write whose parameters are bound; logs a failure.
  void Run(sqlite3_stmt* statement, std::string_view what, std::string_view key);
  /// Binds key and type, then the value through `bindValue`, and runs the upsert.
  template <typename BindValue>
  void Upsert(std::string_view key, int type, BindValue bindValue);
  /// Runs one of the transaction statements; logs a failure.
  bool Exec(sqlite3_stmt* statement, std::string_view what);

  /// Inside a batch, opens its transaction before the batch's first write to
  /// the file, so a batch that changes nothing never touches the file.
  void JoinBatch();

  void CommitTransaction(bool wrote) override;
  void RunCheckpoint() override;
  void OnCommitted(std::uint64_t number) override;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  /// A write failed since the store opened: the file may lack values the
  /// cache holds, so equal values are written again rather than skipped.
  bool fileBehind_ = false;
  /// Whether the current batch's transaction is open in the file (from its
  /// first write on).
  bool transactionOpen_ = false;
  /// The type tag bound to the upsert's type parameter (-1: none yet).
  int boundType_ = -1;
  std::uint64_t killAfterCommit_ = 0;
};

}  // namespace rj
