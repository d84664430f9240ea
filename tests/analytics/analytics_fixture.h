#pragma once
// Fixture of the analytics tests: a fresh runtime, memory store and stand-in
// SDKs, the settings store, and readers of what the stand-ins received.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_runtime_test.h"
#include "analytics/analytics_manager.h"
#include "analytics/session_recording_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/app_events.h"
#include "platform/sdk/game_analytics.h"
#include "platform/sdk/session_recording.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"

namespace analytics_testing {

class AnalyticsTest : public GameRuntimeTest {
 protected:
  void SetUp() override {
    GameRuntimeTest::SetUp();
    rj::SetGameAnalytics(nullptr);
    rj::SetAppEvents(nullptr);
    rj::SetSessionRecording(nullptr);
    gameAnalytics = rj::LocalGameAnalytics::Installed();
    appEvents = rj::LocalAppEvents::Installed();
    recorder = rj::LocalSessionRecording::Installed();
  }
  SettingsSave& MakeSettingsSave() { return rj::GameObject::Create("SettingsSave").AddComponent<SettingsSave>(); }
  /// The manager, with one frame run so the app-events logger has finished starting.
  AnalyticsManager& MakeManager() {
    AnalyticsManager& m = rj::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    rj::Engine::Instance().RunFrames(1);
    return m;
  }
  /// A session recorder with `key` and `endRound`, set before it wakes up.
  SessionRecordingManager& MakeRecorder(std::string key, int endRound) {
    rj::GameObject& object = rj::GameObject::Create("SessionRecordingManager");
    object.SetActive(false);
    SessionRecordingManager& r = object.AddComponent<SessionRecordingManager>();
    r.ApiKey = std::move(key);
    r.endRecordingRound = endRound;
    object.SetActive(true);
    return r;
  }

  /// Design-event ids the game-analytics stand-in received, oldest first.
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> ids;
    for (const rj::SdkRecord& r : gameAnalytics->journal().records())
      if (r.name == "AddDesignEvent") ids.push_back(r.Text("eventId"));
    return ids;
  }
  /// App events as "name" or "name key=value ..." (parameters in key order).
  std::vector<std::string> AppEventLines() const {
    std::vector<std::string> out;
    for (const rj::SdkRecord& r : appEvents->journal().records()) {
      if (r.name != "LogAppEvent") continue;
      std::string line = r.Text("name");
      for (const auto& [key, value] : r.args)
        if (key.rfind("param.", 0) == 0) line += " " + key.substr(6) + "=" + r.Text(key);
      out.push_back(line);
    }
    return out;
  }
  /// Event texts the session-recording stand-in was asked to record.
  std::vector<std::string> RecordedEvents() const {
    std::vector<std::string> out;
    for (const rj::SdkRecord& r : recorder->journal().records())
      if (r.name == "RecordEvent") out.push_back(r.Text("name"));
    return out;
  }
  void ClearJournals() {
    gameAnalytics->journal().Clear();
    appEvents->journal().Clear();
    recorder->journal().Clear();
  }

  rj::LocalGameAnalytics* gameAnalytics = nullptr;
  rj::LocalAppEvents* appEvents = nullptr;
  rj::LocalSessionRecording* recorder = nullptr;
};

}  // namespace analytics_testing
