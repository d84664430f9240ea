// The consent scene in the game's scene flow: a fresh install goes from the
// loading scene to "GDPRStep"; tapping the consent switch and Play with the
// pointer returns to the loading scene, which then goes on to "MainGame".

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analytics/consent_fixture.h"
#include "scenes/game_scenes.h"

namespace {

using consent_testing::ConsentTest;

bool IsRegistered(std::string_view name) {
  for (int i = 0; i < rj::SceneManager::sceneCountInBuildSettings(); ++i) {
    if (rj::SceneManager::GetSceneNameByBuildIndex(i) == name) return true;
  }
  return false;
}

// Runs frames until `done` holds (at most ten seconds of game time).
bool RunUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) ConsentTest::Frames(1);
  return done();
}

bool ActiveSceneIs(std::string_view name) { return rj::SceneManager::GetActiveScene().name() == name; }

// Presses and releases the primary pointer at the centre of the object's rectangle, one frame each.
void Tap(rj::GameObject& go) {
  const rj::Vector2 centre = go.GetComponent<rj::RectTransform>()->GetCanvasRect().center();
  rj::InputSource::PointerDown(0, centre);
  ConsentTest::Frames(1);
  rj::InputSource::PointerUp(0, centre);
  ConsentTest::Frames(1);
}

TEST_F(ConsentTest, FreshInstallPassesTheConsentSceneToTheGame) {
  RegisterGameScenes();
  int mainGameLoads = 0;
  // Reaching the game scene is what counts here, not its content.
  if (!IsRegistered("MainGame")) rj::SceneManager::RegisterScene("MainGame", [&](rj::Scene&) { ++mainGameLoads; });

  rj::SceneManager::LoadScene("LoadingScreen");
  ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("GDPRStep"); }));
  Frames(1);

  // Every label found its text in the language file.
  for (rj::Text* text : rj::FindObjectsOfType<rj::Text>(true)) EXPECT_NE(text->text(), "Undefined") << text->name();

  rj::GameObject* consentSwitchObject = Find("Canvas/SafeArea/FirstWindow/ConsentSwitch");
  rj::GameObject* playObject = Find("Canvas/SafeArea/FirstWindow/Play");
  ASSERT_TRUE(consentSwitchObject && playObject);
  auto& consentSwitch = *consentSwitchObject->GetComponent<ToggleController>();
  rj::Button& play = *playObject->GetComponent<rj::Button>();

  // Play does nothing before the switch is on.
  Tap(*playObject);
  Frames(10);
  EXPECT_TRUE(ActiveSceneIs("GDPRStep"));
  EXPECT_FALSE(play.interactable());

  Tap(*consentSwitchObject);
  ASSERT_TRUE(RunUntil([&] { return !consentSwitch.switching; }));
  EXPECT_TRUE(consentSwitch.isOn);
  EXPECT_TRUE(play.interactable());

  Tap(*playObject);
  EXPECT_EQ(ReadStored(), (consent_testing::Stored{1, 1, 1, 1}));
  ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("LoadingScreen"); }));
  ASSERT_TRUE(RunUntil([] { return ActiveSceneIs("MainGame"); }));
  if (mainGameLoads > 0) {
    EXPECT_EQ(mainGameLoads, 1);
  }
}

}  // namespace
