// SessionRecordingManager over the session-recording stand-in, driven the way
// the round driver drives it: a new recorder per game scene, a jump start,
// the round counted, the jump end and the end-of-round check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_fixture.h"
#include "platform/engine/log.h"

namespace analytics_testing {
namespace {

using Lines = std::vector<std::string>;

// The pointer below follows the current settings component. SetUp makes one for each test, and a
// test that resets the engine has to make another before calling PlayRound, which reads and raises
// the round count through it.
class SessionRecordingTest : public AnalyticsTest {
 protected:
  /// One round in a freshly loaded game scene.
  void PlayRound(const std::string& key, int endRound) {
    SessionRecordingManager& r = MakeRecorder(key, endRound);
    // The start takes the count plus one because the round is not counted yet; the end uses the
    // raised count. With 2 rounds played, the start logs jump 3, the count becomes 3 and the end
    // logs jump 3 too.
    SessionRecordingManager::LogJumpStart(settings->RoundsPlayed() + 1);
    settings->SetRoundsPlayed(settings->RoundsPlayed() + 1);
    SessionRecordingManager::LogJumpEnd(settings->RoundsPlayed());
    // This check comes after the jump end, so the last permitted round still gets its end event
    // before recording stops.
    r.CheckEndRound();
    // The recorder has to go before the next round makes its own, because a recorder that finds
    // another one alive removes itself.
    rj::DestroyImmediate(r.gameObject());
  }
  void SetUp() override {
    AnalyticsTest::SetUp();
    settings = &MakeSettingsSave();
  }
  SettingsSave* settings = nullptr;
};

TEST_F(SessionRecordingTest, RecordsTheFirstThreeJumpsAndStopsAtTheEndOfTheThird) {
  rj::LogCapture log;
  for (int round = 0; round < 5; ++round) PlayRound("project", 3);
  EXPECT_EQ(RecordedEvents(), (Lines{"First Jump Start", "First Jump End", "Second Jump Start", "Second Jump End",
                                     "Third Jump Start", "Third Jump End"}));
  // Rounds 4 and 5 also call CheckEndRound past the limit, and they must not stop the recording
  // again.
  EXPECT_EQ(recorder->journal().CountCalls("StopRecording"), 1);
  EXPECT_FALSE(recorder->IsRecording());
  // Each new scene asked again while under the limit; the ones after did not.
  EXPECT_EQ(recorder->journal().CountCalls("StartRecording"), 3);
  // Three start requests make one session: asking again during a recording does not open another.
  EXPECT_EQ(recorder->sessionCount(), 1);
  EXPECT_EQ(log.Count("[Reelcam] Start Recording"), 3);
  EXPECT_EQ(log.Count("[Reelcam] Stop Recording"), 1);
  EXPECT_EQ(log.Count("[Reelcam] Reelcam: FirstJumpStart"), 1);
  // A restart finds the limit reached.
  rj::Engine::Instance().Reset();
  // Both components are made anew, with the same key and limit, so only the rounds counted before
  // the reset can keep this recorder from recording.
  settings = &MakeSettingsSave();
  EXPECT_FALSE(MakeRecorder("project", 3).isRecording);
}

TEST_F(SessionRecordingTest, NoKeyOrNoRoundsNeverRecord) {
  struct Case {
    const char* key;
    int endRound;
  };
  for (const Case& c : {Case{"", 5}, Case{"project", 0}}) {
    SCOPED_TRACE(c.key);
    rj::LogCapture log;
    PlayRound(c.key, c.endRound);
    // This recorder starts after a round has been counted, so a later scene is covered as well as
    // the first one.
    SessionRecordingManager& r = MakeRecorder(c.key, c.endRound);
    SessionRecordingManager::LogInfo(LogType::UpgradePurchase);
    EXPECT_FALSE(r.isRecording);
    EXPECT_EQ(log.CountContaining("[Reelcam]"), 0);
    EXPECT_EQ(recorder->journal().CountCalls("StartRecording"), 0);
    EXPECT_TRUE(RecordedEvents().empty());
    rj::DestroyImmediate(r.gameObject());
  }
}

TEST_F(SessionRecordingTest, JumpNumbersOutsideOneToFourRecordNothing) {
  // The limit of 100 lies far above the jump numbers used, so a missing event is due to the number
  // itself.
  MakeRecorder("project", 100);
  for (int jump : {0, 5, -1, 12}) {
    SessionRecordingManager::LogJumpStart(jump);
    SessionRecordingManager::LogJumpEnd(jump);
  }
  rj::LogCapture log;
  // The cast gives a value without a name: it still reaches the log, but adds no recorded event.
  SessionRecordingManager::LogInfo(static_cast<LogType>(10));
  EXPECT_EQ(log.Count("[Reelcam] Reelcam: 10"), 1) << "an unknown value is logged by its number";
  EXPECT_TRUE(RecordedEvents().empty());
  SessionRecordingManager::LogJumpStart(4);
  SessionRecordingManager::LogJumpEnd(4);
  // Comparing the whole list also shows that the four rejected numbers left nothing behind.
  EXPECT_EQ(RecordedEvents(), (Lines{"Fourth Jump Start", "Fourth Jump End"}));
}

TEST_F(SessionRecordingTest, WithoutARecorderLoggingIsANoOp) {
  SessionRecordingManager::LogJumpStart(1);
  SessionRecordingManager::LogInfo(LogType::FirstUpgradePurchase);
  EXPECT_TRUE(RecordedEvents().empty());
}

TEST_F(SessionRecordingTest, ASecondRecorderRemovesItself) {
  SessionRecordingManager& first = MakeRecorder("project", 5);
  MakeRecorder("project", 5);
  // The address shows which of the two survived, and the single start request shows that the
  // second never began recording.
  EXPECT_EQ(SessionRecordingManager::Instance(), &first);
  EXPECT_EQ(recorder->journal().CountCalls("StartRecording"), 1);
}

TEST_F(SessionRecordingTest, TheShippedSettingsHoldAKeyAndALimit) {
  rj::GameObject& object = rj::GameObject::Create("SessionRecordingManager");
  object.SetActive(false);
  // The component is added without MakeRecorder, so the test itself supplies neither of the two
  // values checked below.
  SessionRecordingManager& r = object.AddComponent<SessionRecordingManager>();
  r.LoadFromAsset();
  EXPECT_FALSE(r.ApiKey.empty());
  EXPECT_GT(r.endRecordingRound, 0);
}

}  // namespace
}  // namespace analytics_testing
