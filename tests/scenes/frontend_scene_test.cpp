// The front end in the real MainGame, driven through the raw pointer path: the
// settings button pauses, the menu's controls work and every way out lets the
// game go on (the bot still plays a whole round); in a debug build the
// developer panel opens from the menu and its picks reload the scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/game_manager.h"
#include "frontend/pause_menu.h"
#include "game_setup.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "rampjet_test.h"
#include "sim_bot.h"

namespace {

class FrontendSceneTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
  }

  /// A game past the consent screen whose MainGame carries the front end; in a
  /// debug build when `debug` (a copy of the assets with the debug flag on).
  void Launch(bool debug) {
    GameSetup setup;
    setup.dataDir = (dir_ / "data").string();
    setup.configServer = "https://127.0.0.1:9";  // nothing listens: the defaults stand
    if (debug) {
      const std::filesystem::path assets = dir_ / "assets";
      std::filesystem::create_directories(dir_);
      std::filesystem::copy(RAMPJET_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
      const std::filesystem::path file = assets / "settings" / "GameSettings.json";
      std::stringstream text;
      text << std::ifstream(file).rdbuf();
      std::string json = text.str();
      const std::string off = "\"isDebug\": false";
      ASSERT_NE(json.find(off), std::string::npos);
      json.replace(json.find(off), off.size(), "\"isDebug\": true");
      std::ofstream(file) << json;
      setup.assetDir = assets.string();
    }
    ASSERT_TRUE(SetUpGame(setup));
    rj::Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
    rj::SceneManager::sceneLoaded().Subscribe([this](rj::Scene& scene, rj::LoadSceneMode) {
      if (scene.name() == "MainGame") ++mainGameLoads;
    });
    LoadFirstScene();
    ASSERT_TRUE(RunUntil([] { return Button("SettingsButton") != nullptr; })) << "the main menu shows the button";
  }

  static void Frames(int n) {
    rj::Engine& engine = rj::Engine::Instance();
    for (int i = 0; i < n; ++i) engine.Step(engine.framePeriod());
  }
  static bool RunUntil(const std::function<bool()>& done, int maxFrames = 30 * 20) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }
  /// The active, interactable control (button, toggle) of that name, or null.
  static rj::Selectable* Button(const std::string& name) {
    for (rj::Selectable* b : rj::FindObjectsOfType<rj::Selectable>())
      if (b->gameObject().name() == name && b->IsInteractable()) return b;
    return nullptr;
  }
  /// The label of that control.
  static std::string UiLabel(const std::string& name) {
    rj::Selectable* b = Button(name);
    const rj::Text* label = b != nullptr ? b->GetComponentInChildren<rj::Text>(true) : nullptr;
    return label != nullptr ? label->text() : std::string();
  }
  /// Presses and releases the pointer at the control's centre, one frame each.
  static void Tap(const std::string& name) {
    rj::Selectable* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    rj::Vector3 corners[4];
    button->GetComponent<rj::RectTransform>()->GetWorldCorners(corners);
    const rj::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    rj::InputSource::PointerDown(0, centre);
    Frames(1);
    rj::InputSource::PointerUp(0, centre);
    Frames(1);
  }
  static PauseMenu& Pause() { return *rj::FindObjectOfType<PauseMenu>(); }
  static bool MenuOpen() { return Pause().pauseMenu.Get()->activeInHierarchy(); }
  static bool ActiveSceneIs(std::string_view name) { return rj::SceneManager::GetActiveScene().name() == name; }

  std::filesystem::path dir_;
  int mainGameLoads = 0;
};

TEST_F(FrontendSceneTest, PausingChangingTheLanguageAndResumingLeaveARoundToPlay) {
  Launch(false);
  Tap("SettingsButton");
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(rj::Time::timeScale(), 0.0f);
  EXPECT_EQ(Button("DevMenuButton"), nullptr) << "no developer panel in a release build";
  for (rj::Text* text : rj::FindObjectsOfType<rj::Text>()) EXPECT_NE(text->text(), "Undefined") << text->name();
  Frames(30);
  EXPECT_EQ(rj::FindObjectOfType<GameManager>()->gameState, GameState::menu) << "the tap did not start a round";

  Tap("Language");
  Tap("Language_Français");
  EXPECT_EQ(SettingsSave::GetInstance()->LocalizationSelectedLanguage(), 2);
  EXPECT_EQ(UiLabel("Resume"), "REPRENDRE");
  Tap("Resume");
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);

  // The bot's taps and holds are not covered by the front end.
  SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
  bot.SetBuyUpgrades(false);
  rj::Engine& engine = rj::Engine::Instance();
  for (int frame = 0; frame < 30 * 120 && bot.roundsReported() < 1; ++frame) {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
  }
  const std::vector<RoundReport> rounds = bot.TakeReports();
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_TRUE(rounds[0].completed);
}

TEST_F(FrontendSceneTest, TheDeveloperPanelOpensInADebugBuildAndAPickReloadsThenPrivacyLeaves) {
  Launch(true);
  Tap("SettingsButton");
  Tap("DevMenuButton");
  ASSERT_NE(Button("Camera03"), nullptr);
  Tap("ShowFPS");
  EXPECT_TRUE(SettingsSave::GetInstance()->ShowFPS());
  EXPECT_NE(rj::FindGameObject("FPS"), nullptr) << "the frame-rate display shows";

  const int loads = mainGameLoads;
  Tap("Camera03");
  Frames(1);
  EXPECT_EQ(SettingsSave::GetInstance()->CameraSelection(), 2);
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
  EXPECT_EQ(mainGameLoads, loads + 1);
  EXPECT_FALSE(MenuOpen()) << "the reloaded scene starts with the menu closed";

  // The privacy settings leave for the consent scene with the game running.
  ASSERT_TRUE(RunUntil([] { return Button("SettingsButton") != nullptr; }));
  Tap("SettingsButton");
  Tap("Privacy");
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
  EXPECT_TRUE(RunUntil([] { return ActiveSceneIs("GDPRStep"); }));
}

}  // namespace
