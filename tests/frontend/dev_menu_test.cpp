// The developer panel: sliders mapped into their ranges, the one-of-three
// onboarding switches, changes that restart the round on resume, direct picks
// that reload at once, level loads by index, and HideIfDebug.

#include <gtest/gtest.h>

#include <string>

#include "economy/currency_manager.h"
#include "frontend/dev_menu.h"
#include "frontend/frontend_fixture.h"
#include "frontend/pause_menu.h"
#include "persistence/save_game_progress.h"
#include "platform/physics/physics.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

using frontend_testing::FrontendTest;

// Drives the developer panel through its toggles, sliders and handlers, and checks what reaches
// the settings store, the preferences, physics and the scene loader. Open registers this record,
// creates the services and loads a scene built by BuildDevMenu, in that order; preferences a test
// wants the panel to start from are written before it. A requested scene load is counted only once
// a frame has run, and it replaces the panel, so tests fetch it again through Dev() and Pause().
GameSettings Record() {
  GameSettings s;
  s.isDebug = true;
  s.minGravitySlider = 5.0f;
  s.maxGravitySlider = 30.0f;
  s.minDragSlider = 0.0f;
  s.maxDragSlider = 2.0f;
  s.levelList = {"Game", "Other"};
  return s;
}

// The panel with every control wired to its handler, inside a pause menu.
void BuildDevMenu(rj::Scene& scene) {
  rj::GameObject& root = scene.CreateObject("PauseCanvas");
  auto& pause = root.AddComponent<PauseMenu>();
  pause.pauseMenu = rj::GameObject::Create("PauseMenu", &root.transform()).handle();
  auto& dev = scene.CreateObject("DevMenu").AddComponent<DevMenu>();
  dev.pauseMenu = rj::MakeHandle(&pause);
  // Handlers receive only the panel, not the toggle's new state, so DevMenu has to read its
  // toggles itself.
  const auto toggle = [&](const char* name, auto handler) {
    auto& t = rj::GameObject::Create(name, &dev.transform()).AddComponent<rj::Toggle>();
    // The subscription outlives this function, so it holds a handle by value and does nothing once
    // the panel is gone.
    t.onValueChanged.Subscribe([d = rj::MakeHandle(&dev), handler](bool) {
      if (DevMenu* m = d.Get()) handler(*m);
    });
    return rj::MakeHandle(&t);
  };
  dev.unlockAllItems = toggle("UnlockAll", [](DevMenu& d) { d.OnUnlockAllItemsToggle(); });
  // The numbers are the variant values kept in the settings store: 0, 1 and 2, in the order
  // Onboarding() prints them.
  dev.onboardingDefault = toggle("Default", [](DevMenu& d) { d.OnNewOnboardingToggle(0); });
  dev.onboardingHeadlight = toggle("Headlight", [](DevMenu& d) { d.OnNewOnboardingToggle(1); });
  dev.onboardingEndOfRamp = toggle("EndOfRamp", [](DevMenu& d) { d.OnNewOnboardingToggle(2); });
  // Nothing is subscribed here, unlike for the toggles: the slider test passes only if the panel
  // reacts to value changes by its own means.
  const auto slider = [&](const char* name) {
    return rj::MakeHandle(&rj::GameObject::Create(name, &dev.transform()).AddComponent<rj::Slider>());
  };
  const auto text = [&](const char* name) {
    return rj::MakeHandle(&rj::GameObject::Create(name, &dev.transform()).AddComponent<rj::Text>());
  };
  dev.gravitySlider = slider("Gravity");
  dev.dragSlider = slider("Drag");
  dev.currentValueText = text("GravityValue");
  dev.currentDragValueText = text("DragValue");
}

class DevMenuTest : public FrontendTest {
 protected:
  void Open() {
    RegisterSettings(Record());
    CreateServices();
    LoadGame(BuildDevMenu);
  }
  // Looked up on each call because a reload creates a new panel; a scene with one must be loaded,
  // as the result is dereferenced unchecked.
  static DevMenu& Dev() { return *rj::FindObjectOfType<DevMenu>(); }
  static PauseMenu& Pause() { return *rj::FindObjectOfType<PauseMenu>(); }
  // One digit per toggle in the order default, headlight, end of ramp, so "010" means only the
  // headlight variant is on.
  static std::string Onboarding() {
    std::string s;
    for (auto* t : {&Dev().onboardingDefault, &Dev().onboardingHeadlight, &Dev().onboardingEndOfRamp})
      s += t->Get()->isOn() ? "1" : "0";
    return s;
  }
};

TEST_F(DevMenuTest, SlidersMapTheirFractionIntoTheRangeAndStoreIt) {
  rj::Prefs().SetFloat(SettingsSave::GRAVITY_VALUE, 10.0f);
  rj::Prefs().SetFloat(SettingsSave::DRAG_VALUE, 1.5f);
  Open();
  DevMenu& dev = Dev();
  // Gravity runs from 5 to 30, so 10 sits at (10 - 5) / 25 = 0.2; drag runs from 0 to 2, so 1.5
  // sits at 0.75.
  EXPECT_FLOAT_EQ(dev.gravitySlider.Get()->value(), 0.2f);
  EXPECT_EQ(dev.currentValueText.Get()->text(), "10");
  EXPECT_FLOAT_EQ(dev.dragSlider.Get()->value(), 0.75f);
  EXPECT_EQ(dev.currentDragValueText.Get()->text(), "1.5");
  EXPECT_EQ(rj::Prefs().GetFloat(SettingsSave::GRAVITY_VALUE, 0), 10.0f) << "placing the slider stores nothing";

  // Half way is 5 + 0.5 * 25 = 17.5. Physics gets it as a negative y, since gravity pulls down.
  dev.gravitySlider.Get()->SetValue(0.5f);
  EXPECT_EQ(settings->GravityValue(), 17.5f);
  EXPECT_EQ(rj::Prefs().GetFloat(SettingsSave::GRAVITY_VALUE, 0), 17.5f);
  EXPECT_EQ(rj::Physics::gravity().y, -17.5f);
  EXPECT_EQ(dev.currentValueText.Get()->text(), "17.5");
  dev.dragSlider.Get()->SetValue(0.25f);
  EXPECT_EQ(rj::Prefs().GetFloat(SettingsSave::DRAG_VALUE, 0), 0.5f);
  EXPECT_EQ(dev.currentDragValueText.Get()->text(), "0.5");
}

TEST_F(DevMenuTest, TheStoredVariantIsShownAndOnlyOneStaysOn) {
  Open();
  // 7 matches no toggle, so none is on.
  const std::pair<int, const char*> shown[] = {{0, "100"}, {1, "010"}, {2, "001"}, {7, "000"}};
  for (const auto& [stored, expected] : shown) {
    settings->SetOnboarding(stored);
    // The panel reads the stored variant when it starts, so each value needs a fresh load and a
    // frame to run it.
    rj::SceneManager::LoadScene("Game");
    Frames(1);
    EXPECT_EQ(Onboarding(), expected) << "stored " << stored << "; other values leave the toggles as built";
  }

  // The loop ended on 7, so a valid variant is stored again before the toggles are operated.
  settings->SetOnboarding(1);
  rj::SceneManager::LoadScene("Game");
  Frames(1);
  // Turning the current variant off: it comes back on, nothing is stored.
  Dev().onboardingHeadlight.Get()->SetIsOn(false);
  EXPECT_EQ(Onboarding(), "010");
  EXPECT_EQ(settings->Onboarding(), 1);
  EXPECT_FALSE(Pause().reloadOnExit);
  // Another variant: the others go off, it is stored and resume will restart.
  Dev().onboardingEndOfRamp.Get()->SetIsOn(true);
  EXPECT_EQ(Onboarding(), "001");
  EXPECT_EQ(rj::Prefs().GetInt(SettingsSave::ONBOARDING, -1), 2);
  EXPECT_TRUE(Pause().reloadOnExit);
  const int loads = gameLoads;
  Pause().OnUnpausePressed();
  Frames(1);
  EXPECT_EQ(gameLoads, loads + 1);
}

// The restart flag records that something was touched, not that a value differs: switching back
// restores the setting but leaves the flag, and opening the menu does not clear it either.
TEST_F(DevMenuTest, UnlockAllOnAndOffAgainStillRestartsOnResume) {
  Open();
  rj::Toggle& unlock = *Dev().unlockAllItems.Get();
  unlock.SetIsOn(true);
  EXPECT_TRUE(settings->UnlockAllItems());
  EXPECT_TRUE(Pause().reloadOnExit);
  unlock.SetIsOn(false);
  EXPECT_FALSE(settings->UnlockAllItems());
  const int loads = gameLoads;
  Pause().OnPausePressed();
  Pause().OnUnpausePressed();
  Frames(1);
  EXPECT_EQ(gameLoads, loads + 1);
}

TEST_F(DevMenuTest, DirectPicksStoreAndReloadAtOnceWithTimeRunning) {
  struct Pick {
    const char* name;
    void (*pick)(DevMenu&);
    std::string_view key;
    int stored;
  };
  // The numbered camera, character and car picks store one less than their name says (Camera03
  // stores 2), while SelectParticleEffect stores its argument unchanged.
  const Pick picks[] = {
      {"Camera03", [](DevMenu& d) { d.Camera03(); }, SettingsSave::CAMERA_SELECTED, 2},
      {"Char04", [](DevMenu& d) { d.Char04(); }, SettingsSave::CHAR_SELECTION, 3},
      {"Car02", [](DevMenu& d) { d.Car02(); }, SettingsSave::CAR_SELECTION, 1},
      {"SelectParticleEffect(3)", [](DevMenu& d) { d.SelectParticleEffect(3); }, SettingsSave::PARTICLE_EFFECT_SELECTION,
       3},
  };
  Open();
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.name);
    // Removes the mark left by the previous pick, so the 1 found below must come from this one.
    rj::Prefs().DeleteKey(SaveGameProgress::GAMESAVED_KEY);
    // Pausing sets the time scale to 0, so the 1 checked below shows that the pick itself released
    // the game.
    Pause().OnPausePressed();
    const int loads = gameLoads;
    p.pick(Dev());
    // These checks come before the next frame: time, choice and progress must be settled by the
    // time the pick returns, ahead of the load.
    EXPECT_EQ(rj::Time::timeScale(), 1.0f);
    EXPECT_EQ(rj::Prefs().GetInt(p.key, -1), p.stored);
    EXPECT_EQ(rj::Prefs().GetInt(SaveGameProgress::GAMESAVED_KEY, 0), 1);
    Frames(1);
    EXPECT_EQ(gameLoads, loads + 1);
  }
}

TEST_F(DevMenuTest, LoadLevelLoadsTheListedSceneAndIgnoresOtherIndexes) {
  Open();
  Pause().OnPausePressed();
  // The list has two scenes, so 2 is one past the end and -1 lies before the start.
  for (int pos : {2, -1}) {
    Dev().LoadLevel(pos);
    Frames(1);
  }
  EXPECT_EQ(otherLoads, 0);
  EXPECT_EQ(rj::Time::timeScale(), 0.0f) << "the menu stays frozen";
  Dev().LoadLevel(1);
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
  EXPECT_EQ(rj::Prefs().GetInt(SaveGameProgress::GAMESAVED_KEY, 0), 1);
  Frames(1);
  EXPECT_EQ(otherLoads, 1);
}

TEST_F(DevMenuTest, CashAndIntegrationCheck) {
  // The last check reads the local mediation's journal, so that one has to be in use before the
  // panel makes its call.
  rj::SetAdMediation(nullptr);
  Open();
  CurrencyManager::Instance().Set(5.0f);
  Dev().AddCurrency();
  // The button adds 200000 to the 5 set above; a float holds this sum exactly, so plain equality
  // works.
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 200005.0f);
  Dev().ValidateIntegration();
  EXPECT_EQ(rj::LocalAdMediation::Installed()->journal().CountCalls("ValidateIntegration"), 1);
}

TEST_F(DevMenuTest, HideIfDebugKeepsItsObjectOnlyInDebugBuilds) {
  struct Build {
    const char* name;
    bool registered, debug;
  };
  // With no record registered the object must be hidden just as in a release build, so `debug`
  // doubles as the expected result.
  for (const Build& b : {Build{"no record", false, false}, Build{"release", true, false}, Build{"debug", true, true}}) {
    SCOPED_TRACE(b.name);
    // Drops the record registered by the previous case, which would otherwise decide this one.
    rj::Engine::Instance().Reset();
    if (b.registered) {
      GameSettings record;
      record.isDebug = b.debug;
      RegisterSettings(record);
    }
    rj::GameObject& object = rj::GameObject::Create("DevButton");
    object.AddComponent<HideIfDebug>();
    Frames(1);
    EXPECT_EQ(object.activeSelf(), b.debug);
  }
}

}  // namespace
