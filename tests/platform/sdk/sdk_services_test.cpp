// The smaller stand-ins: attribution, game analytics, app events, session recording.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/sdk/app_events.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/game_analytics.h"
#include "platform/sdk/session_recording.h"
#include "sdk_test_support.h"

namespace {

using Names = std::vector<std::string>;

class SdkServicesTest : public sdktest::SdkTest {};

TEST_F(SdkServicesTest, AttributionHoldsEventsUntilConnectedAndDropsThemWhenOptedOut) {
  rj::LocalAttribution service;
  auto& tracker = service.GetInstance("KEY1");
  EXPECT_EQ(&service.GetInstance("KEY1"), &tracker) << "one instance per key";
  tracker.AppendAppSubVersion("888000000");
  // The repeated sub-version must not be stored twice; the list read back below holds a single
  // entry.
  tracker.AppendAppSubVersion("888000000");
  // Sent before any Connect, so the event is held: nothing is journalled as sent yet, and it is
  // released once the tracker is opted in and connected.
  tracker.SendEvent("early", "1");
  EXPECT_EQ(service.journal().CountEvents("EventSent"), 0);

  tracker.OptIn();
  tracker.Connect();
  tracker.SendEvent("later");
  EXPECT_EQ(service.Find("KEY1")->appSubVersions(), (Names{"888000000"}));
  // The two are the held "early" event and "later", which goes out after it and is therefore the
  // last one in the journal.
  ASSERT_EQ(service.journal().CountEvents("EventSent"), 2);
  const rj::SdkRecord* sent = service.journal().Last("EventSent");
  EXPECT_EQ(sent->Text("name"), "later");
  // An event sent without a value has no such field at all, which differs from a field with empty
  // text.
  EXPECT_EQ(sent->Find("value"), nullptr);
  EXPECT_EQ(sent->Text("subVersion"), "888000000");

  tracker.OptOut();
  tracker.SendEvent("refused");
  EXPECT_EQ(service.journal().CountEvents("EventSent"), 2);
  EXPECT_EQ(service.journal().Last("EventDropped")->Text("name"), "refused");
  // Connecting still counts while the tracker is opted out, so the count goes from 1 to 2.
  tracker.Connect();
  EXPECT_EQ(service.Find("KEY1")->connectCount(), 2);

  const auto lines = FileLines(rj::LocalAttribution::kJournalFile);
  ASSERT_EQ(lines.size(), service.journal().records().size());
  EXPECT_EQ(nlohmann::json::parse(lines[0])["args"]["key"], "KEY1");

  // A reset clears the tracker's consent and connect count but keeps the object itself, because
  // callers may hold the reference from GetInstance for longer than one engine run.
  rj::Engine::Instance().Reset();
  EXPECT_EQ(service.Find("KEY1"), &tracker) << "references stay valid across resets";
  EXPECT_FALSE(service.Find("KEY1")->optedIn().has_value());
  EXPECT_EQ(service.Find("KEY1")->connectCount(), 0);
}

TEST_F(SdkServicesTest, GameAnalyticsTakesEventsOnlyOnceInitialisedAndWellFormed) {
  // Must come before Initialize, which reads the game key from the settings asset in this folder.
  rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  rj::LocalGameAnalytics ga;
  ga.AddDesignEvent("FirstRun");
  EXPECT_EQ(ga.acceptedCount(), 0);

  ga.Initialize();
  EXPECT_FALSE(ga.gameKey().empty()) << "read from the shipped settings asset";
  ga.AddDesignEvent("PrecisedDistanceReached:150m", 12.5f);
  ga.AddProgressionEvent(rj::ProgressionStatus::Complete, "Level1", 30);
  ga.AddResourceEvent(rj::ResourceFlow::Sink, "Cash", 100.0f, "Upgrade", "Ramp");
  // An amount of zero is refused, so the three accepted events are the design event, the
  // progression event and the sink of 100.
  ga.AddResourceEvent(rj::ResourceFlow::Source, "Cash", 0.0f, "Round", "Reward");
  EXPECT_EQ(ga.acceptedCount(), 3);

  const rj::SdkRecord* design = ga.journal().Last("AddDesignEvent");
  EXPECT_EQ(design->Text("eventId"), "PrecisedDistanceReached:150m");
  EXPECT_EQ(design->Text("value"), "12.5");
  EXPECT_EQ(design->Text("accepted"), "true");
  EXPECT_EQ(ga.journal().Last("AddProgressionEvent")->Text("score"), "30");
  // Refused events are journalled too, with accepted set to false; the last resource event is the
  // one with the zero amount.
  EXPECT_EQ(ga.journal().Last("AddResourceEvent")->Text("accepted"), "false");
  EXPECT_EQ(FileLines(rj::LocalGameAnalytics::kJournalFile).size(), ga.journal().records().size());
}

TEST_F(SdkServicesTest, DesignEventPathsFollowTheServiceRules) {
  struct Case {
    const char* id;
    bool valid;
  };
  const std::string long64(64, 'a');
  const std::string long65(65, 'a');
  const Case cases[] = {
      {"FirstRun", true},
      {"a:b:c:d:e", true},  // five parts is the most
      {"a:b:c:d:e:f", false},
      {"", false},
      {"a::b", false},  // empty part
      {"a:", false},
      {":a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(rj::LocalGameAnalytics::IsValidDesignId(c.id), c.valid) << c.id;
  EXPECT_TRUE(rj::LocalGameAnalytics::IsValidDesignId(long64));
  // A part of 64 characters passes and one of 65 does not, here as the second part of a path.
  EXPECT_FALSE(rj::LocalGameAnalytics::IsValidDesignId("x:" + long65));
}

TEST_F(SdkServicesTest, AppEventsInitCompletesOnALaterFrame) {
  rj::LocalAppEvents events;
  int completions = 0;
  EXPECT_FALSE(events.ActivateApp()) << "refused before initialisation";
  // The callback activates the app itself, so the service must already count as initialised when
  // it runs. It captures locals by reference and must run before this test returns.
  EXPECT_TRUE(events.Init([&] {
    ++completions;
    EXPECT_TRUE(events.ActivateApp());
  }));
  // Init has returned true, yet completion waits for a frame; it must not happen inside the call.
  EXPECT_FALSE(events.IsInitialized());
  Run(0.05);
  EXPECT_TRUE(events.IsInitialized());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(events.activations(), 1);

  // Parameters are journalled flat under a "param." prefix with their values as text, and a
  // missing value to sum is written as "null".
  EXPECT_TRUE(events.LogAppEvent("RampUpgrade", std::nullopt, {{"level", std::int32_t{3}}, {"name", std::string("x")}}));
  const rj::SdkRecord* logged = events.journal().Last("LogAppEvent");
  EXPECT_EQ(logged->Text("param.level"), "3");
  EXPECT_EQ(logged->Text("param.name"), "x");
  EXPECT_EQ(logged->Text("valueToSum"), "null");
}

TEST_F(SdkServicesTest, AppEventsFailureModesThrowOrReturnAnError) {
  rj::LocalAppEvents events;
  events.Init({});
  Run(0.05);

  events.SetFailureMode(rj::AppEventsFailureMode::Throw);
  EXPECT_THROW(events.LogAppEvent("FirstRun", std::nullopt, {}), rj::AppEventsError);
  EXPECT_THROW(events.ActivateApp(), rj::AppEventsError);
  events.SetFailureMode(rj::AppEventsFailureMode::ReturnError);
  EXPECT_FALSE(events.LogAppEvent("FirstRun", std::nullopt, {}));
  // The failure mode also covers Init, which is refused even though the service was initialised
  // before.
  EXPECT_FALSE(events.Init({}));
  EXPECT_EQ(events.activations(), 0);
  // Failed calls are still in the journal, marked as such.
  EXPECT_EQ(events.journal().CountCalls("LogAppEvent"), 2);
  // This is the call that returned an error; the one that threw was journalled as well, which
  // makes the two calls counted above.
  EXPECT_EQ(events.journal().Last("LogAppEvent")->Text("ok"), "false");

  events.SetFailureMode(rj::AppEventsFailureMode::None);
  EXPECT_TRUE(events.LogAppEvent("FirstRun", std::nullopt, {}));
  rj::Engine::Instance().Reset();
  EXPECT_EQ(events.failureMode(), rj::AppEventsFailureMode::None);
  EXPECT_FALSE(events.IsInitialized());
}

TEST_F(SdkServicesTest, SessionRecordingRecordsEventsOnlyWhileARecordingRuns) {
  rj::LocalSessionRecording recorder;
  // An empty project is refused and starts no session, so the event after it is journalled with
  // recorded=false.
  EXPECT_FALSE(recorder.StartRecording(""));
  recorder.RecordEvent("First Jump Start");
  EXPECT_TRUE(recorder.StartRecording("project"));
  EXPECT_TRUE(recorder.StartRecording("project"));  // goes on
  // The second start returns true but joins the running session, which is why the journal also
  // shows just one RecordingStarted.
  EXPECT_EQ(recorder.sessionCount(), 1);
  recorder.RecordEvent("First Jump End");
  recorder.StopRecording();
  recorder.RecordEvent("Second Jump Start");

  std::vector<std::string> recorded;
  for (const rj::SdkRecord& r : recorder.journal().records())
    if (r.name == "RecordEvent") recorded.push_back(r.Text("name") + "=" + r.Text("recorded"));
  EXPECT_EQ(recorded, (Names{"First Jump Start=false", "First Jump End=true", "Second Jump Start=false"}));
  EXPECT_EQ(recorder.journal().EventNames(), (Names{"RecordingStarted", "RecordingEnded"}));
  EXPECT_EQ(FileLines(rj::LocalSessionRecording::kJournalFile).size(), recorder.journal().records().size());
}

TEST_F(SdkServicesTest, JournalWithoutADataFolderKeepsMemoryOnlyAndHonoursItsLimit) {
  // The fixture has set a data folder; clearing it before the first entry leaves the journal
  // nowhere to write.
  rj::Application::SetPersistentDataPath("");
  rj::SdkJournal journal("sdk-test.jsonl");
  // The limit covers calls and events together: after A, B and C the oldest record, A, is dropped,
  // leaving one event and one call.
  journal.SetMemoryLimit(2);
  journal.Call("A", {{"f", 0.01f}, {"d", 0.25}, {"n", nullptr}});
  journal.Event("B");
  journal.Call("C");
  EXPECT_EQ(journal.CallNames(), (Names{"C"}));
  EXPECT_EQ(journal.EventNames(), (Names{"B"}));
  EXPECT_TRUE(journal.filePath().empty());
  EXPECT_FALSE(sdktest::fs::exists(dir_ / "sdk-test.jsonl"));

  // The journal picks up the new folder at its next entry. B and C, still in memory, are not
  // written afterwards, so D is the file's one line.
  rj::Application::SetPersistentDataPath(dir_.string());
  // The byte 0xff is not valid UTF-8, and the JSON parser would throw if it reached the file
  // unchanged. The float 0.01f widened to double would print as 0.009999999776482582 instead of
  // 0.01.
  journal.Call("D", {{"f", 0.01f}, {"text", std::string("bad \xff byte")}});
  const auto lines = FileLines("sdk-test.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  const auto json = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(json["args"]["f"].dump(), "0.01") << "floats keep their short text";
  EXPECT_EQ(json["call"], "D");
}

}  // namespace
