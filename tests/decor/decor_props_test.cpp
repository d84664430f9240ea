// The decorations in the real MainGame: the fence merged at start, the
// windmills turning, the chroma screen on the main camera, the menu's pulse
// and bob, and on the round-complete screen the title's zoom and the restart
// button that waits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/game_manager.h"
#include "decor/delay_display.h"
#include "decor/effect.h"
#include "decor/lerp_between_colors.h"
#include "decor/scale_sin_function.h"
#include "decor/scale_transition.h"
#include "decor/sin_up_and_down.h"
#include "game_setup.h"
#include "platform/engine/runtime.h"
#include "platform/render/mesh_filter.h"
#include "rampjet_test.h"
#include "sim_bot.h"

namespace {

// Scans the roots of the active scene and returns the first match, so the answer changes with each
// scene load. Returns null when no root has the name, which lets the test assert that an object is
// gone.
rj::GameObject* FindRoot(std::string_view name) {
  for (rj::GameObject* g : rj::SceneManager::GetActiveScene().GetRootGameObjects())
    if (g->name() == name) return g;
  return nullptr;
}

// A missing root and a missing child both come back as null. Inactive objects are found too: the
// round-complete part of the test looks up SkipButton while it is still switched off.
rj::GameObject* FindPath(std::string_view root, std::string_view path) {
  rj::GameObject* r = FindRoot(root);
  rj::Transform* t = r ? r->transform().Find(path) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

class DecorPropsTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
  }
  std::filesystem::path dir_;
};

TEST_F(DecorPropsTest, MainGameCarriesTheDecorationsThroughARound) {
  GameSetup setup;
  setup.dataDir = dir_.string();
  setup.configServer = "https://127.0.0.1:9";  // nothing listens: the defaults stand
  ASSERT_TRUE(SetUpGame(setup));
  LoadFirstScene();
  rj::Engine& engine = rj::Engine::Instance();
  SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
  bot.SetBuyUpgrades(false);
  // The bot taps its way through whatever scenes come before the game. The frame limit makes a
  // start that gets stuck fail at the assertion below instead of looping forever.
  for (int frame = 0; frame < 900 && rj::SceneManager::GetActiveScene().name() != "MainGame"; ++frame) {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
  }
  ASSERT_EQ(rj::SceneManager::GetActiveScene().name(), "MainGame");

  // A fresh load, watched from its first frame.
  rj::SceneManager::LoadScene("MainGame");
  // The bot is left out from here until the menu checks are done, so no input can start the round
  // while the menu is being examined.
  engine.Step(engine.framePeriod());
  ASSERT_EQ(rj::SceneManager::GetActiveScene().name(), "MainGame");
  rj::GameObject* tap = FindPath("MenuCanvas", "SafeArea/TapToPlay");
  ASSERT_NE(tap, nullptr);
  // Taken after the first frame and compared after the second: the pulse must have changed the
  // scale within that single step.
  const rj::Vector3 tapScale = tap->transform().localScale();
  engine.Step(engine.framePeriod());

  // Menu.
  EXPECT_EQ(FindRoot("TrackFence"), nullptr) << "the sources are gone after the merge";
  rj::GameObject* fence = FindRoot("TrackFence(MeshMerge_01)");
  ASSERT_NE(fence, nullptr);
  EXPECT_EQ(FindRoot("TrackFence(MeshMerge_02)"), nullptr) << "the whole fence fits one mesh";
  // Well over 4800 vertices shows that many fence pieces went into the mesh, not just the first
  // one.
  EXPECT_GT(fence->GetComponent<rj::MeshFilter>()->sharedMesh()->vertexCount(), 24 * 200);
  rj::GameObject* rotor = FindPath("Windmill", "Rotor");
  ASSERT_NE(rotor, nullptr);
  // Two frames have run since the load, so a turning rotor must already be measurably away from
  // its unrotated pose.
  EXPECT_GT(rj::Quaternion::Angle(rotor->transform().localRotation(), rj::Quaternion::identity()), 1.0f);
  const Effect* chroma = FindRoot("MainCamera")->GetComponent<Effect>();
  ASSERT_NE(chroma, nullptr);
  ASSERT_TRUE(chroma->mat.has_value()) << "the material asset loads from the app's resources";
  EXPECT_EQ(chroma->mat->shader(), "ChromaScreen");
  EXPECT_NE(tap->transform().localScale(), tapScale) << "the tap-to-play line pulses";
  EXPECT_NE(tap->GetComponent<ScaleSinFunction>(), nullptr);
  EXPECT_NE(FindPath("MenuCanvas", "SafeArea/UpgradeTutorial")->GetComponent<SinUpAndDown>(), nullptr);
  EXPECT_NE(FindPath("MenuCanvas", "SafeArea/UpgradeJetpack/TutorialHighlight")->GetComponent<LerpBetweenColors>(), nullptr);

  // Play the round; stop the bot at the round-complete screen.
  GameManager* game = rj::FindObjectOfType<GameManager>();
  ASSERT_NE(game, nullptr);
  // At most 1800 frames. The state is checked before each step, so the loop ends on the frame that
  // completes the round and the bot gives no further input that could leave the screen.
  for (int frame = 0; frame < 30 * 60 && game->gameState != GameState::roundComplete; ++frame) {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
  }
  ASSERT_EQ(game->gameState, GameState::roundComplete);
  // One frame without the bot gives the screen's components a step, while the zoom is still near
  // its start.
  engine.Step(engine.framePeriod());
  // A first round is always a new best: its title is the one shown.
  rj::GameObject* title = FindPath("RoundCompleteCanvas", "SafeArea/BestScoreTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->activeInHierarchy());
  EXPECT_FALSE(FindPath("RoundCompleteCanvas", "SafeArea/Title")->activeSelf());
  rj::GameObject* restart = FindPath("RoundCompleteCanvas", "SafeArea/SkipButton");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(restart, nullptr);
  ASSERT_NE(title->GetComponent<ScaleTransition>(), nullptr);
  ASSERT_NE(restart->GetComponent<DelayDisplay>(), nullptr);
  EXPECT_GT(title->transform().localScale().x, 3.0f) << "the title zooms in from afar";
  EXPECT_FALSE(restart->activeSelf()) << "the restart button waits";
  // The two waits bracket the timings. After about 1.2 seconds the zoom must have ended at exactly
  // 1 with the button still hidden; after about 3.2 seconds in total the button must be showing.
  engine.RunFor(1.2);
  EXPECT_FLOAT_EQ(title->transform().localScale().x, 1.0f);
  EXPECT_FALSE(restart->activeSelf());
  engine.RunFor(2.0);
  EXPECT_TRUE(restart->activeSelf());
}

}  // namespace
