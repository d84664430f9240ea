// The round driver: which touches start a round, and the vibration throttle.

#include <gtest/gtest.h>

#include "core/customization_manager.h"
#include "core/game_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/screen.h"
#include "platform/sdk/haptics.h"
#include "platform/ui/button.h"
#include "round/round_fixture.h"
#include "scenes/ui_builder.h"

namespace {

using round_test::RoundTest;

constexpr int kWidth = 1080, kHeight = 1920;

class GameManagerTest : public RoundTest {
 protected:
  void LoadScene() {
    rj::Screen::SetResolution(kWidth, kHeight);
    Load([](rj::Scene& s) {
      s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      auto& custom = s.CreateObject("CustomizationManager").AddComponent<CustomizationManager>();
      custom.TapToStartVibration = rj::HapticTypes::MediumImpact;
      custom.LandingVibration = rj::HapticTypes::HeavyImpact;
      custom.BoostVibration = rj::HapticTypes::LightImpact;
      custom.waitTimeBetweenBoostVibrations = 0.2f;
      s.CreateObject("GameManager").AddComponent<GameManager>();
      // A menu button over the lower left of the screen.
      UiBuilder ui(s, "Menu");
      ui.AddButton(ui.root(), "Upgrade", "UPGRADE", {0.0f, 0.0f}, {0.3f, 0.2f}, rj::Color::white());
    });
  }
  static GameManager& Game() { return GameManager::Instance(); }
  /// A finger put down at (x, y) for one frame, then lifted.
  static void Tap(float x, float y, int finger = 0) {
    rj::InputSource::TouchDown(finger, {x, y});
    Frames(1);
    rj::InputSource::TouchUp(finger, {x, y});
    Frames(1);
  }
};

TEST_F(GameManagerTest, OnlyATouchBeganBelowTheTopQuarterAndOffTheMenuStartsARound) {
  struct Case {
    const char* why;
    float x, y;
    bool starts;
  } cases[] = {
      {"exactly at three quarters of the height", 540, 0.75f * kHeight, false},
      {"one pixel lower", 540, 0.75f * kHeight - 1, true},
      {"in the top quarter", 540, 1800, false},
      {"over a menu button", 100, 100, false},
      {"beside the menu button", 600, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LoadScene();
    ASSERT_EQ(Game().gameState, GameState::menu);
    Tap(c.x, c.y);
    EXPECT_EQ(Game().gameState == GameState::started, c.starts);
  }
}

TEST_F(GameManagerTest, ASecondFingerNeverStartsARound) {
  LoadScene();
  rj::InputSource::TouchDown(0, {540, 1800});  // the first finger rests in the top quarter
  Frames(2);
  Tap(540, 400, 1);
  EXPECT_EQ(Game().gameState, GameState::menu);
}

TEST_F(GameManagerTest, AfterTheRoundATouchStartsTheNextOneAgain) {
  LoadScene();
  Game().gameState = GameState::roundComplete;
  Tap(540, 400);
  EXPECT_EQ(Game().gameState, GameState::started);
}

TEST_F(GameManagerTest, VibrationThrottle) {
  LoadScene();
  const CustomizationManager& custom = CustomizationManager::Instance();
  auto played = [] { return rj::Haptics::PlayLog().size(); };

  // Two boost vibrations within the window play once.
  Game().Vibrate(custom.BoostVibration, false);
  Game().Vibrate(custom.BoostVibration, false);
  EXPECT_EQ(played(), 1u);
  // A forced one inside the window plays and starts a new window.
  Frames(3);  // 0.1 s of the 0.2 s window
  Game().Vibrate(custom.LandingVibration, true);
  EXPECT_EQ(played(), 2u);
  EXPECT_FLOAT_EQ(Game().lastVibration, 0.2f);
  Frames(3);
  Game().Vibrate(custom.BoostVibration, false);
  EXPECT_EQ(played(), 2u);
  Frames(4);  // the window is over
  Game().Vibrate(custom.BoostVibration, false);
  EXPECT_EQ(played(), 3u);

  // Switched off: nothing plays and the window is left as it was.
  SettingsSave::GetInstance()->SetVibrate(false);
  const float window = Game().lastVibration;
  Game().Vibrate(custom.LandingVibration, true);
  EXPECT_EQ(played(), 3u);
  EXPECT_FLOAT_EQ(Game().lastVibration, window);
}

}  // namespace
