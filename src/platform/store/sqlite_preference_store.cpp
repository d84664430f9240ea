#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>

#include <bit>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"

namespace rj {
namespace {

// Type tags of the `type` column. Floats are kept as their IEEE-754 bit pattern
// in an INTEGER: every 32-bit value, NaN payloads and -0 included, comes back
// bit for bit (SQLite would turn a NaN REAL into NULL).
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Another process holding the write lock (a tool inspecting the file) is waited
// for this long before the write is given up.
constexpr int kBusyTimeoutMs = 200;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectSql = "SELECT key, type, value FROM prefs";

std::string Quote(std::string_view key) {
  std::string text = "\"";
  text += key;
  text += '"';
  return text;
}

// SQLite binds a null pointer as NULL; an empty view must stay an empty text.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                           static_cast<int>(text.size()), SQLITE_STATIC);
}

bool IsUnreadable(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Renames the store file, and the WAL and shared-memory files beside it, so the
// corrupt copy stays whole for inspection and its WAL is never replayed into
// the fresh store. Returns the new name of the store file.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
  const std::string base = file.string() + ".corrupt-" + Timestamp();
  std::filesystem::path target = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(target, ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  std::filesystem::rename(file, target, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path side = file.string() + suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::rename(side, target.string() + suffix, ec);
    }
  }
  return target;
}

// A store file of 0 bytes with no WAL that could fill it holds nothing a store
// ever wrote (the store writes its header when it first opens the file).
bool IsEmptyStoreFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) != 0 || ec) return false;
  const std::filesystem::path wal = file.string() + "-wal";
  const auto walSize = std::filesystem::file_size(wal, ec);
  return ec || walSize == 0;
}

// A new store file is made whole beside its final name and renamed into
// place, so a process killed while creating it never leaves an empty or
// half-made store behind. A file that cannot be made this way is left to the
// open, which reports why.
void CreateIfMissing(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec) || ec) return;
  const std::string draft = file.string() + ".new";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(draft + suffix, ec);
  sqlite3* db = nullptr;
  bool made = sqlite3_open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  // The header alone (in WAL mode) makes the file a store; the table is made
  // by the open, like any missing table.
  made = made && sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
  // Closing the only connection copies the WAL into the file and removes it.
  made = sqlite3_close(db) == SQLITE_OK && made;
  if (made) std::filesystem::rename(draft, file, ec);
  if (!made || ec) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(draft + suffix, ec);
  }
}

// SQLite's process-wide memory statistics take a global mutex around every
// allocation and free; nothing here reads them (no heap limit is set), so they
// are turned off before the library starts. Only possible before its first use:
// later it keeps them and this does nothing.
void ConfigureLibraryOnce() {
  [[maybe_unused]] static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

std::uint64_t KillAfterCommitFromEnvironment() {
  const char* text = std::getenv(SqlitePreferenceStore::kKillAfterCommitVariable);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  return end != nullptr && *end == '\0' ? n : 0;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file)
    : path_(std::move(file)), killAfterCommit_(KillAfterCommitFromEnvironment()) {
  ConfigureLibraryOnce();
  if (IsEmptyStoreFile(path_)) {
    const std::filesystem::path moved = MoveAside(path_);
    Log::Error("Preference store " + path_.string() + " is empty (0 bytes, no WAL); moved it to " +
               moved.string() + " and started a fresh store.");
  }
  std::string error;
  CreateIfMissing(path_);
  OpenResult result = Open(error);
  if (result == OpenResult::kUnreadable) {
    Close();
    const std::filesystem::path moved = MoveAside(path_);
    Log::Error("Preference store " + path_.string() + " is not a readable database (" + error +
               "); moved it to " + moved.string() + " and started a fresh store.");
    CreateIfMissing(path_);
    result = Open(error);
  }
  if (result != OpenResult::kOk) {
    Close();
    Log::Error("Preference store " + path_.string() + " could not be opened (" + error +
               "); values are kept in memory only.");
  }
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenInFolder(
    const std::filesystem::path& dataFolder) {
  // A folder that cannot be created shows up as a file that cannot be opened.
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  return std::make_unique<SqlitePreferenceStore>(dataFolder / kFileName);
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(std::string& error) {
  values_.Clear();
  // One thread uses the connection (the game's): SQLite need not lock it around each call.
  int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
  if (code != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return OpenResult::kFailed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Everything is read before anything is written, so a file that turns out to
  // be unreadable is moved aside exactly as it was found. The first read is the
  // header: that is where garbage bytes or a truncated header show themselves.
  bool hasTable = false;
  sqlite3_stmt* probe = nullptr;
  code = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &probe, nullptr);
  if (code == SQLITE_OK && (code = sqlite3_step(probe)) == SQLITE_ROW) {
    hasTable = sqlite3_column_int(probe, 0) > 0;
    code = SQLITE_OK;
  }
  sqlite3_finalize(probe);
  if (code != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return IsUnreadable(code) ? OpenResult::kUnreadable : OpenResult::kFailed;
  }
  if (hasTable) {
    const OpenResult loaded = Load(error);
    if (loaded != OpenResult::kOk) return loaded;
  }

  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
    code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return IsUnreadable(code) ? OpenResult::kUnreadable : OpenResult::kFailed;
    }
  }
  for (auto [sql, statement] : {std::pair{kUpsertSql, &upsert_}, std::pair{kDeleteSql, &delete_},
                                std::pair{kDeleteAllSql, &deleteAll_}, std::pair{"BEGIN", &begin_},
                                std::pair{"COMMIT", &commit_}, std::pair{"ROLLBACK", &rollback_}}) {
    code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (code != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      // Our own statements fail to compile only on a table of another shape.
      return (IsUnreadable(code) || (code & 0xff) == SQLITE_ERROR) ? OpenResult::kUnreadable
                                                                   : OpenResult::kFailed;
    }
  }
  return OpenResult::kOk;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Load(std::string& error) {
  sqlite3_stmt* select = nullptr;
  int code = sqlite3_prepare_v2(db_, kSelectSql, -1, &select, nullptr);
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(select);
    if (code != SQLITE_ROW) break;
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const std::string_view key(keyText ? keyText : "", sqlite3_column_bytes(select, 0));
    const int type = sqlite3_column_int(select, 1);
    const int storage = sqlite3_column_type(select, 2);
    const sqlite3_int64 number = sqlite3_column_int64(select, 2);
    if (type == kTypeInt && storage == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
      values_.Set(key, static_cast<int>(number));
    } else if (type == kTypeFloat && storage == SQLITE_INTEGER && number >= 0 && number <= UINT32_MAX) {
      values_.Set(key, std::bit_cast<float>(static_cast<std::uint32_t>(number)));
    } else if (type == kTypeString && storage == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
      values_.Set(key, std::string(text ? text : "", sqlite3_column_bytes(select, 2)));
    } else {
      Log::Warning("Preference store " + path_.string() + ": ignored key " + Quote(key) +
                   ", whose stored value has no known type.");
    }
  }
  if (code != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    sqlite3_finalize(select);
    values_.Clear();
    return (IsUnreadable(code) || (code & 0xff) == SQLITE_ERROR) ? OpenResult::kUnreadable
                                                                 : OpenResult::kFailed;
  }
  sqlite3_finalize(select);
  return OpenResult::kOk;
}

void SqlitePreferenceStore::Close() {
  if (transactionOpen_ && commit_) {
    sqlite3_step(commit_);
    transactionOpen_ = false;
  }
  for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  boundType_ = -1;
  // The last connection to close checkpoints the WAL into the main file.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferenceStore::Run(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
  const int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code != SQLITE_DONE) {
    fileBehind_ = true;
    // Appended piece by piece: GCC 12 wrongly flags a chain of + on a literal (-Wrestrict).
    std::string message = "Preference store ";
    message.append(path_.string()).append(": ").append(what);
    if (!key.empty()) message.append(" ").append(Quote(key));
    message.append(" failed (").append(sqlite3_errmsg(db_)).append("); the change is kept in memory only.");
    Log::Error(message);
    return;
  }
  NoteWrite();
}

bool SqlitePreferenceStore::Exec(sqlite3_stmt* statement, std::string_view what) {
  const int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code == SQLITE_DONE) return true;
  Log::Error("Preference store " + path_.string() + ": " + std::string(what) + " failed (" + sqlite3_errmsg(db_) +
             ").");
  return false;
}

template <typename BindValue>
void SqlitePreferenceStore::Upsert(std::string_view key, int type, BindValue bindValue) {
  if (!db_) return;
  JoinBatch();
  BindText(upsert_, 1, key);
  // A binding outlives the statement's reset: the type is bound again only when it changes.
  if (type != boundType_) {
    sqlite3_bind_int(upsert_, 2, type);
    boundType_ = type;
  }
  bindValue(upsert_);
  Run(upsert_, "write of key", key);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  if (!values_.Set(key, value) && !fileBehind_) return;
  Upsert(key, kTypeInt, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  if (!values_.Set(key, value) && !fileBehind_) return;
  const auto bits = static_cast<sqlite3_int64>(std::bit_cast<std::uint32_t>(value));
  Upsert(key, kTypeFloat, [bits](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, bits); });
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (!values_.Set(key, std::string(value)) && !fileBehind_) return;
  Upsert(key, kTypeString, [value](sqlite3_stmt* s) { BindText(s, 3, value); });
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  if (!values_.Erase(key) && !fileBehind_) return;
  if (!db_) return;
  JoinBatch();
  BindText(delete_, 1, key);
  Run(delete_, "delete of key", key);
}

void SqlitePreferenceStore::DeleteAll() {
  if (values_.size() == 0 && !fileBehind_) return;
  values_.Clear();
  if (!db_) return;
  JoinBatch();
  Run(deleteAll_, "delete of all keys", "");
}

void SqlitePreferenceStore::JoinBatch() {
  if (InBatch() && !transactionOpen_) transactionOpen_ = Exec(begin_, "start of a batch");
}

void SqlitePreferenceStore::CommitTransaction(bool /*wrote*/) {
  if (!db_ || !transactionOpen_) return;
  transactionOpen_ = false;
  if (Exec(commit_, "commit of a batch")) return;
  // Nothing of the batch reached the file; its values stay in memory.
  fileBehind_ = true;
  if (!sqlite3_get_autocommit(db_)) sqlite3_step(rollback_), sqlite3_reset(rollback_);
  Log::Error("Preference store " + path_.string() + ": the batch's changes are kept in memory only.");
}

void SqlitePreferenceStore::RunCheckpoint() {
  if (!db_) return;
  const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (code != SQLITE_OK) {
    Log::Warning("Preference store " + path_.string() + ": checkpoint of the WAL failed (" + sqlite3_errmsg(db_) +
                 ").");
  }
}

void SqlitePreferenceStore::OnCommitted(std::uint64_t number) {
  if (killAfterCommit_ != 0 && number == killAfterCommit_) std::raise(SIGKILL);
}

}  // namespace rj
