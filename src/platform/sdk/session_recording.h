#pragma once
// The session-recording SDK: start and stop recording with a project key, and
// mark moments of the recording with named events. Plus
// LocalSessionRecording, its local stand-in.

#include <memory>
#include <string>
#include <string_view>

#include "platform/sdk/sdk_journal.h"
#include "platform/sdk/sdk_scheduler.h"

namespace rj {

class SessionRecordingService {
 public:
  virtual ~SessionRecordingService() = default;
  /// Starts recording for the project; false (and nothing starts) for an empty
  /// key. While a recording runs for the same key it simply goes on.
  virtual bool StartRecording(std::string_view projectKey) = 0;
  /// Ends the recording that runs, if any.
  virtual void StopRecording() = 0;
  virtual bool IsRecording() const = 0;
  /// Marks the current moment of the recording; ignored while none runs.
  virtual void RecordEvent(std::string_view name) = 0;
};

/// The installed service (a LocalSessionRecording until another is installed).
SessionRecordingService& SessionRecording();
/// Installs `service` (null installs a fresh LocalSessionRecording).
void SetSessionRecording(std::unique_ptr<SessionRecordingService> service);

/// Local stand-in. Every call is written to the journal (kJournalFile in the
/// data folder); RecordEvent carries "recorded" saying whether a recording took
/// it. A start with another key ends the running recording first. Engine::Reset
/// ends any recording and forgets the counts.
class LocalSessionRecording final : public SessionRecordingService {
 public:
  static constexpr const char* kJournalFile = "sdk-session-recording.jsonl";

  LocalSessionRecording();
  static LocalSessionRecording* Installed();

  bool StartRecording(std::string_view projectKey) override;
  void StopRecording() override;
  bool IsRecording() const override { return recording_; }
  void RecordEvent(std::string_view name) override;

  /// Recordings started since the last reset.
  int sessionCount() const { return sessions_; }
  /// Key of the running (or last) recording.
  const std::string& projectKey() const { return projectKey_; }
  SdkJournal& journal() { return journal_; }

 private:
  void Reset();

  SdkJournal journal_{kJournalFile};
  SdkScheduler resetHook_;
  bool recording_ = false;
  std::string projectKey_;
  int sessions_ = 0;
};

}  // namespace rj
