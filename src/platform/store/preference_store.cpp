/*
 * Tracks batch depth and commit numbers for the stores and holds the installed one. A change
 * reported through NoteWrite is counted at once, or folded into the single commit of the open
 * batch.
 */
#include "platform/store/preference_store.h"

#include <utility>

#include "platform/engine/process_state.h"
#include "platform/store/memory_preference_store.h"

namespace rj {
namespace {

std::unique_ptr<PreferenceStore>& Installed() {
  static std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
  return store;
}

// A fresh process starts with an empty in-memory store; the apps install theirs.
[[maybe_unused]] const bool kResetRegistered =
    RegisterProcessReset([] { Installed() = std::make_unique<MemoryPreferenceStore>(); });

}  // namespace

void PreferenceStore::BeginBatch() {
  if (batchDepth_++ == 0) {
    batchWrote_ = false;
    BeginTransaction();
  }
}

void PreferenceStore::CommitBatch() {
  if (batchDepth_ == 0) return;
  // With two levels open, the first call takes the depth from 2 to 1 and returns; the second
  // reaches 0 and commits.
  if (--batchDepth_ > 0) return;
  CommitTransaction(batchWrote_);
  if (batchWrote_) OnCommitted(++commits_);
  batchWrote_ = false;
  // A checkpoint asked for during the batch waits until here, so that it follows the batch's
  // transaction.
  if (checkpointPending_) {
    checkpointPending_ = false;
    RunCheckpoint();
  }
}

void PreferenceStore::Checkpoint() {
  if (InBatch()) {
    checkpointPending_ = true;
    return;
  }
  RunCheckpoint();
}

void PreferenceStore::NoteWrite() {
  if (InBatch()) {
    batchWrote_ = true;
    return;
  }
  OnCommitted(++commits_);
}

PreferenceStore& Prefs() { return *Installed(); }

void SetPrefs(std::unique_ptr<PreferenceStore> store) {
  Installed() = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
}

}  // namespace rj
