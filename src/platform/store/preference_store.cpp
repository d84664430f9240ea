#include "platform/store/preference_store.h"

#include <utility>

#include "platform/store/memory_preference_store.h"

namespace rj {
namespace {

std::unique_ptr<PreferenceStore>& Installed() {
  static std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
  return store;
}

}  // namespace

void PreferenceStore::BeginBatch() {
  if (batchDepth_++ == 0) {
    batchWrote_ = false;
    BeginTransaction();
  }
}

void PreferenceStore::CommitBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  CommitTransaction(batchWrote_);
  if (batchWrote_) OnCommitted(++commits_);
  batchWrote_ = false;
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
