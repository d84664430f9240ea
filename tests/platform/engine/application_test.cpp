// Application: quit and pause notifications, URL opening, wall clock.

#include "engine_fixture.h"

namespace rj::test {
namespace {

using ApplicationTest = EngineTest;

// Covers three states: an active object, an active object with a disabled script, and an inactive
// object. Quit is requested from an Update, so the frame finishes first, then the quit notice goes
// out and everything is torn down in creation order.
TEST_F(ApplicationTest, QuitNotifiesActiveObjectsThenTearsDown) {
  GameObject& on = GameObject::Create("On");
  on.AddComponent<Recorder>().recordFrames = false;
  GameObject& disabled = GameObject::Create("Disabled");
  disabled.AddComponent<Recorder>().recordFrames = false;
  // Already disabled here, so this script still hears of the quit but gets no second OnDisable at
  // teardown.
  disabled.GetComponent<Recorder>()->SetEnabled(false);
  GameObject& off = GameObject::Create("Off");
  off.AddComponent<Recorder>();
  // Switched off only after its recorder was added, so the script was active once. That earns it
  // an OnDestroy later, but no quit notice.
  off.SetActive(false);
  // One frame runs and the journal is emptied, so awake, enable and start calls do not mix with
  // the quit sequence.
  Frame();
  Journal().clear();
  struct Quitter : Component {
    void Update() override { Application::Quit(); }
  };
  GameObject::Create("Q").AddComponent<Quitter>();
  Frame();
  EXPECT_EQ(Journal(),
            (Calls{"On:Quit", "Disabled:Quit", "On:OnDisable", "On:OnDestroy", "Disabled:OnDestroy", "Off:OnDestroy"}))
      << "quit at the end of the frame: active objects (disabled scripts too), then teardown of everything";
  EXPECT_TRUE(Engine::Instance().quitRequested());
  EXPECT_FALSE(Application::isPlaying());
  const int frames = Time::frameCount();
  Frame();
  EXPECT_EQ(Time::frameCount(), frames) << "no frames after quitting";
}

TEST_F(ApplicationTest, PauseIsDeliveredAtTheEndOfTheFrame) {
  struct PauseWatcher : Recorder {
    void LateUpdate() override {
      // Frame 2 is the one after the pause request. Noting it shows that the pause arrives after
      // LateUpdate, not at once.
      if (Time::frameCount() == 2) Note("late");
    }
  };
  GameObject::Create("W").AddComponent<PauseWatcher>().recordFrames = false;
  Frame();
  Journal().clear();
  Application::SetPaused(true);
  // Repeating the same state must not lead to a second notification.
  Application::SetPaused(true);
  Frame();
  Application::SetPaused(false);
  Frame();
  EXPECT_EQ(Journal(), (Calls{"late", "W:Pause(true)", "W:Pause(false)"}));
}

TEST_F(ApplicationTest, OpenUrlGoesToTheHandlerOrTheLog) {
  LogCapture log;
  // No handler is set yet, so the address goes to the log.
  Application::OpenURL("market://details?id=x");
  EXPECT_TRUE(log.Contains("OpenURL: market://details?id=x"));
  std::string opened;
  Application::SetOpenURLHandler([&](const std::string& url) { opened = url; });
  Application::OpenURL("https://example.org");
  EXPECT_EQ(opened, "https://example.org");
}

TEST(SystemLanguageTest, FromLocale) {
  EXPECT_EQ(SystemLanguageFromLocale("de_DE.UTF-8"), SystemLanguage::German);
  EXPECT_EQ(SystemLanguageFromLocale("pt-BR"), SystemLanguage::Portuguese);
  // For Chinese the region decides the variant: TW gives traditional, CN simplified.
  EXPECT_EQ(SystemLanguageFromLocale("zh_TW"), SystemLanguage::ChineseTraditional);
  EXPECT_EQ(SystemLanguageFromLocale("zh_CN"), SystemLanguage::ChineseSimplified);
  // The plain C locale names no language, and neither does an empty text.
  EXPECT_EQ(SystemLanguageFromLocale("C"), SystemLanguage::Unknown);
  EXPECT_EQ(SystemLanguageFromLocale(""), SystemLanguage::Unknown);
}

TEST(WallClockTest, ManualClockAndTickEpoch) {
  // A tick is 100 ns, so a second has 10,000,000 of them: 1.5 s adds 15,000,000, and the offset of
  // two hours is 7,200 s or 72,000,000,000 ticks.
  auto manual = std::make_shared<ManualWallClock>(WallClock::kUnixEpochTicks, 2 * 3600 * WallClock::kTicksPerSecond);
  WallClock::Set(manual);
  manual->AdvanceSeconds(1.5);
  EXPECT_EQ(WallClock::Current().UtcNowTicks(), WallClock::kUnixEpochTicks + 15'000'000);
  EXPECT_EQ(WallClock::Current().LocalUtcOffsetTicks(), 72'000'000'000LL);
  // Passing null brings the system clock back, which also keeps the manual one from leaking into
  // later tests.
  WallClock::Set(nullptr);
  // 2020-01-01 in ticks is 637134336000000000; the system clock is later than that.
  EXPECT_GT(WallClock::Current().UtcNowTicks(), 637134336000000000LL);
}

}  // namespace
}  // namespace rj::test
