/*
 * Holds the process's one session-recording service and implements the local one, which only keeps
 * state and writes journal lines. The local service is made on first use, and SetSessionRecording
 * replaces it. A process reset drops the service, while an engine reset reaches the local one
 * through its scheduler's callback and clears its state.
 */
#include "platform/sdk/session_recording.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"

namespace rj {

namespace {

std::unique_ptr<SessionRecordingService>& InstalledService() {
  // Never destroyed: see AdMediation().
  static auto* service = new std::unique_ptr<SessionRecordingService>();
  return *service;
}

}  // namespace

// The reference is good only until the service is replaced or the process state is reset, since
// both destroy the object behind it.
SessionRecordingService& SessionRecording() {
  auto& service = InstalledService();
  if (!service) service = std::make_unique<LocalSessionRecording>();
  return *service;
}

void SetSessionRecording(std::unique_ptr<SessionRecordingService> service) {
  InstalledService() = service ? std::move(service) : std::make_unique<LocalSessionRecording>();
}

namespace {
// A fresh process has no service installed until the first use.
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { InstalledService().reset(); });
}  // namespace

LocalSessionRecording* LocalSessionRecording::Installed() {
  // Null when another kind of service is installed; with none installed, the call creates the
  // local one first.
  return dynamic_cast<LocalSessionRecording*>(&SessionRecording());
}

LocalSessionRecording::LocalSessionRecording() : resetHook_([this] { Reset(); }) {}

void LocalSessionRecording::Reset() {
  journal_.Clear();
  recording_ = false;
  projectKey_.clear();
  sessions_ = 0;
}

bool LocalSessionRecording::StartRecording(std::string_view projectKey) {
  const bool continues = recording_ && projectKey == projectKey_;
  journal_.Call("StartRecording", {{"projectKey", std::string(projectKey)}, {"continues", continues}});
  if (projectKey.empty()) {
    Log::Warning("Session recording: no project key, nothing is recorded.");
    return false;
  }
  if (continues) return true;
  // The ended recording's key is still in projectKey_ here, so this event has to come before the
  // new key overwrites it.
  if (recording_) journal_.Event("RecordingEnded", {{"projectKey", projectKey_}});
  recording_ = true;
  projectKey_ = std::string(projectKey);
  ++sessions_;
  journal_.Event("RecordingStarted", {{"projectKey", projectKey_}, {"session", std::int64_t{sessions_}}});
  return true;
}

void LocalSessionRecording::StopRecording() {
  journal_.Call("StopRecording", {{"wasRecording", recording_}});
  if (!recording_) return;
  recording_ = false;
  journal_.Event("RecordingEnded", {{"projectKey", projectKey_}});
}

void LocalSessionRecording::RecordEvent(std::string_view name) {
  journal_.Call("RecordEvent", {{"name", std::string(name)}, {"recorded", recording_}});
}

}  // namespace rj
