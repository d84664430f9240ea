#pragma once
// The persistent key-value preference store: integer, float and text values.
// A read of a missing key, or of a key stored with another type, returns the
// caller's default. Writes are durable once they return (for the SQLite store).
//
// Writes that must hold together go into one batch: every write between
// BeginBatch and the matching CommitBatch reaches the file in one transaction,
// so a process killed at any moment leaves either all of them or none.
// Batches nest; only the outermost commit writes. PreferenceBatch does both
// ends for a scope. A write of the value a key already holds, with its type,
// changes nothing and writes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rj {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  /// Flushes pending writes. Every write is already durable in the SQLite store.
  virtual void Save() = 0;

  /// Opens a batch (or one more level of a batch already open).
  void BeginBatch();
  /// Closes one level; the outermost commits every write of the batch at once.
  void CommitBatch();
  /// Whether a batch is open.
  bool InBatch() const { return batchDepth_ > 0; }
  /// Copies what the write-ahead log holds into the main file, without
  /// waiting for other readers (a no-op for stores without one). Inside a
  /// batch it runs after the outermost commit.
  void Checkpoint();
  /// Commits that wrote something so far: each write outside a batch is one,
  /// each batch with at least one change is one.
  virtual std::uint64_t commitCount() const { return commits_; }

 protected:
  /// Called by a store's writes once they changed something: a commit of its
  /// own outside a batch, part of the batch's commit inside one.
  void NoteWrite();
  /// Starts the transaction of an outermost batch.
  virtual void BeginTransaction() {}
  /// Ends it; `wrote` says whether anything in it changed.
  virtual void CommitTransaction(bool wrote) { (void)wrote; }
  /// Runs a checkpoint now.
  virtual void RunCheckpoint() {}
  /// Called after every commit that wrote something, with its number.
  virtual void OnCommitted(std::uint64_t number) { (void)number; }

 private:
  int batchDepth_ = 0;
  bool batchWrote_ = false;
  bool checkpointPending_ = false;
  std::uint64_t commits_ = 0;
};

/// Opens a batch on `store` for the lifetime of the object.
class PreferenceBatch {
 public:
  explicit PreferenceBatch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
  ~PreferenceBatch() { store_.CommitBatch(); }
  PreferenceBatch(const PreferenceBatch&) = delete;
  PreferenceBatch& operator=(const PreferenceBatch&) = delete;

 private:
  PreferenceStore& store_;
};

/// The store the game reads and writes. Until an app or test installs one, an
/// in-memory store is used.
PreferenceStore& Prefs();
/// Installs `store` as the game's store (null installs a fresh in-memory store).
void SetPrefs(std::unique_ptr<PreferenceStore> store);

}  // namespace rj
