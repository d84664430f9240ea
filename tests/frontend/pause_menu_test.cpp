// The pause menu: freezing and every way out, the first-button report, the
// vibration switch, the language list and the frame-rate display.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "frontend/frontend_fixture.h"
#include "frontend/pause_menu.h"
#include "localization/language_files.h"
#include "localization/localization_manager.h"
#include "localization/localization_ui_text.h"
#include "persistence/save_game_progress.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

using frontend_testing::FrontendTest;

// A pause menu as a scene sets it up: the panel, the language list and the vibration toggle.
void BuildPauseMenu(rj::Scene& scene) {
  // The component sits on the root and the panel is a child, so hiding the panel leaves PauseMenu
  // itself active and able to open it again.
  rj::GameObject& root = scene.CreateObject("PauseCanvas");
  auto& pause = root.AddComponent<PauseMenu>();
  rj::GameObject& panel = rj::GameObject::Create("PauseMenu", &root.transform());
  rj::GameObject& languages = rj::GameObject::Create("LanguageMenu", &panel.transform());
  auto& vibration = rj::GameObject::Create("Vibration", &panel.transform()).AddComponent<rj::Toggle>();
  // The callback drops the toggle's new state, so the handler has to work out the choice itself;
  // the handle keeps it from calling a menu that a reload has destroyed.
  vibration.onValueChanged.Subscribe([menu = rj::MakeHandle(&pause)](bool) {
    if (PauseMenu* p = menu.Get()) p->OnVibrationToggleClicked();
  });
  // Both objects are created active; hiding them when the scene starts is left to PauseMenu, which
  // the first test checks.
  pause.pauseMenu = panel.handle();
  pause.languageMenu = languages.handle();
  pause.vibrationToggle = rj::MakeHandle(&vibration);
}

// Every test creates the services first and then loads a scene containing BuildPauseMenu's
// objects, so the menu finds the settings store when it starts.
class PauseMenuTest : public FrontendTest {
 protected:
  // Needs a loaded scene. The check is an EXPECT because gtest's ASSERT macros only work in
  // functions returning void. The reference is good until the next load replaces the scene.
  PauseMenu& Menu() {
    PauseMenu* menu = rj::FindObjectOfType<PauseMenu>();
    EXPECT_NE(menu, nullptr);
    return *menu;
  }
  // Reads the object's own flag and ignores its parents, so the language list can be judged apart
  // from the panel around it. An empty handle counts as not shown.
  static bool Shown(const rj::Handle<rj::GameObject>& object) { return object.Get() && object.Get()->activeSelf(); }
};

TEST_F(PauseMenuTest, OpeningFreezesTheGameAndTheFirstOpenReportsTheSettingsButton) {
  CreateServices();
  LoadGame(BuildPauseMenu);
  PauseMenu& menu = Menu();
  EXPECT_FALSE(Shown(menu.pauseMenu));
  EXPECT_FALSE(Shown(menu.languageMenu));

  menu.OnPausePressed();
  EXPECT_EQ(rj::Time::timeScale(), 0.0f);
  EXPECT_TRUE(Shown(menu.pauseMenu));
  // The second opening is there to show that the button report is sent once, not on every opening.
  menu.OnUnpausePressed();
  menu.OnPausePressed();

  // DesignEvents returns a new vector per call, so it is kept in a local for begin and end to
  // belong to the same one.
  const std::vector<std::string> events = DesignEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "FirstButtonClicked:Settings"), 1);
  EXPECT_TRUE(settings->FirstButtonClicked());
}

TEST_F(PauseMenuTest, EveryWayOutUnfreezesTheGame) {
  struct Exit {
    const char* name;
    void (*leave)(PauseMenu&);
    int gameReloads, gdprLoads;
    bool menuShown;
  };
  const Exit exits[] = {
      {"resume", [](PauseMenu& m) { m.OnUnpausePressed(); }, 0, 0, false},
      {"restart", [](PauseMenu& m) { m.RestartLevel(); }, 1, 0, true},
      {"resume after a developer change restarts",
       [](PauseMenu& m) {
         m.ReloadOnExit();
         m.OnUnpausePressed();
       },
       1, 0, true},
      {"privacy settings", [](PauseMenu& m) { m.OnGDPRClicked(); }, 0, 1, true},
  };
  CreateServices();
  LoadGame(BuildPauseMenu);
  for (const Exit& exit : exits) {
    SCOPED_TRACE(exit.name);
    // A fresh scene for each exit keeps a hidden panel or a pending restart from carrying over to
    // the next case.
    rj::SceneManager::LoadScene("Game");
    Frames(1);
    rj::Prefs().DeleteKey(SaveGameProgress::GAMESAVED_KEY);
    // Taken after the load above, so the differences below count only what the exit caused.
    const int games = gameLoads, gdprs = gdprLoads;
    PauseMenu& menu = Menu();
    menu.OnPausePressed();
    exit.leave(menu);
    // Checked before the next frame, so the exit itself has to restore the time scale rather than
    // the scene that follows.
    EXPECT_EQ(rj::Time::timeScale(), 1.0f);
    // A reloading exit leaves the menu as it was: the load replaces it.
    EXPECT_EQ(Shown(menu.pauseMenu), exit.menuShown);
    Frames(1);
    EXPECT_EQ(gameLoads - games, exit.gameReloads);
    EXPECT_EQ(gdprLoads - gdprs, exit.gdprLoads);
    // Only the exits that reload the game save progress; plain resume and the privacy settings
    // leave the key absent.
    EXPECT_EQ(rj::Prefs().HasKey(SaveGameProgress::GAMESAVED_KEY), exit.gameReloads == 1) << "progress saved";
  }
  const std::vector<std::string> events = DesignEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Player:ClickedOnGDPROnSettings"), 1);
}

TEST_F(PauseMenuTest, TheVibrationSwitchShowsAndStoresTheChoice) {
  // Stored before the services exist, so the store starts with it and the toggle has to show it.
  rj::Prefs().SetInt(SettingsSave::VIBRATE, 1);
  CreateServices();
  LoadGame(BuildPauseMenu);
  rj::Toggle& toggle = *Menu().vibrationToggle.Get();
  EXPECT_TRUE(toggle.isOn());
  // This fires onValueChanged, which runs the handler wired in BuildPauseMenu. The -1 default
  // below tells a stored 0 from a missing key.
  toggle.SetIsOn(false);
  EXPECT_FALSE(settings->ShouldVibrate());
  EXPECT_EQ(rj::Prefs().GetInt(SettingsSave::VIBRATE, -1), 0);
}

TEST_F(PauseMenuTest, ChoosingTheCurrentLanguageChangesNothing) {
  CreateServices();
  rj::GameObject& holder = rj::GameObject::Create("LocalizationManager");
  // The object stays inactive while the file list is assigned, so the manager starts with its
  // languages in place.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<LocalizationManager>();
  manager.languageFiles.assign(std::begin(kShippedLanguageFiles), std::end(kShippedLanguageFiles));
  holder.SetActive(true);
  int changes = 0;
  // Counting lasts as long as this connection object lives; it is declared after the counter, so
  // it is destroyed first.
  const rj::ScopedConnection counting = manager.AddListener([&] { ++changes; });
  rj::Text* label = nullptr;
  LoadGame([&label](rj::Scene& scene) {
    BuildPauseMenu(scene);
    rj::GameObject& go = scene.CreateObject("Label");
    label = &go.AddComponent<rj::Text>();
    go.AddComponent<LocalizationUIText>().key = "RESUME";
  });
  ASSERT_EQ(manager.CurrentLanguageID(), 0);
  ASSERT_EQ(label->text(), "RESUME");
  // A marker: any refresh would write the translation over it, so finding it intact shows that the
  // label was not touched.
  label->SetText("not refreshed");

  PauseMenu& menu = Menu();
  menu.OpenLanguageMenu();
  EXPECT_TRUE(Shown(menu.languageMenu));
  menu.OnLanguageSelected(0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(label->text(), "not refreshed");

  // A different language notifies the listeners once, rewrites the label and stores the index.
  menu.OnLanguageSelected(2);
  menu.CloseLanguageMenu();
  EXPECT_FALSE(Shown(menu.languageMenu));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager.CurrentLanguageID(), 2);
  EXPECT_EQ(label->text(), "REPRENDRE");
  EXPECT_EQ(rj::Prefs().GetInt(SettingsSave::LOCALIZATION_SELECTED_LANGUAGE, -1), 2);
}

TEST_F(PauseMenuTest, TheFrameRateDisplayFollowsTheSetting) {
  CreateServices();
  rj::GameObject* display = nullptr;
  LoadGame([&display](rj::Scene& scene) {
    display = &scene.CreateObject("FPS");
    display->AddComponent<rj::Text>();
    display->AddComponent<FrameRateCounter>();
    // The switch sits on an object of its own, so it keeps listening while the display it controls
    // is inactive.
    scene.CreateObject("ShowFPS").AddComponent<ShowFPS>().FPS = display->handle();
  });
  EXPECT_FALSE(display->activeSelf());
  settings->SetShowFPS(true);
  EXPECT_TRUE(display->activeSelf());
  // The rate is counted in real time, so a frozen game still shows it.
  rj::Time::SetTargetFrameRate(30);
  rj::Time::SetTimeScale(0.0f);
  // Thirty frames at a target of 30 make one second of real time, enough for a reading of 30
  // although scaled time stands still.
  Frames(30);
  EXPECT_EQ(display->GetComponent<rj::Text>()->text(), "30 FPS");

  // Removed at once rather than at the end of a frame, because the setting changes on the next
  // line and must no longer reach it.
  rj::DestroyImmediate(*rj::FindObjectOfType<ShowFPS>());
  settings->SetShowFPS(false);
  EXPECT_TRUE(display->activeSelf()) << "a destroyed display no longer follows";
}

}  // namespace
