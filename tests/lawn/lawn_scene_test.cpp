/*
 * Checks the yard sequence on a small scene of three yards, then plays the real lawn-mowing scene
 * through its buttons, keys and swipes. Both fixtures build their scene inside Load, which also
 * runs the first frame, so the tests begin with components that have already started. The sequence
 * tests call GrassManager directly and read the outcome from mowers, screen and preferences. The
 * scene tests go in through the input side instead, so they also cover how mower, grass, cash,
 * fever banner and camera are connected. Play has to be started, by StartGame or the start
 * screen's button, before a yard's mower is in play.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "lawn/grass.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_camera.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_interface.h"
#include "lawn/lawn_markers.h"
#include "lawn/lawn_progress.h"
#include "lawn/random_grass.h"
#include "lawn_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "scenes/lawn_mowing.h"
#include "yard_scene.h"

namespace {

using lawn_test::LawnTest;
using lawn_test::TestYard;

// ---- The yard sequence ----------------------------------------------------------------------

class SequenceTest : public LawnTest {
 protected:
  TestYard yards[3];
  GrassManager* manager = nullptr;
  LawnInterface* screen = nullptr;
  LawnProgress* progress = nullptr;

  // The base set-up runs first because it provides the fresh runtime that Load registers the scene
  // with.
  void SetUp() override {
    LawnTest::SetUp();
    Load([this](rj::Scene& s) {
      progress = &s.CreateObject("LawnProgress").AddComponent<LawnProgress>();
      rj::GameObject& ui = s.CreateObject("Screen");
      screen = &ui.AddComponent<LawnInterface>();
      screen->clickToContinue = s.CreateObject("Continue", &ui.transform()).handle();
      screen->winScreen = s.CreateObject("Win", &ui.transform()).handle();
      screen->feverBanner = s.CreateObject("Fever", &ui.transform()).handle();
      manager = &s.CreateObject("GrassManager").AddComponent<GrassManager>();
      for (int i = 0; i < 3; ++i) {
        yards[i] = lawn_test::AddYard(s, 3, 2, {40.0f * static_cast<float>(i), 0, 0});
        // The manager receives its yards before the first frame, and their order here decides
        // which one is current at the start and which one is last.
        manager->levels.push_back(rj::MakeHandle(yards[i].level));
      }
    });
  }
  LawnControl& Mower(int i) { return *yards[i].level->lawn; }
  // A yard that is out of play must neither read input nor collide, so the control and the
  // collider are tested together.
  bool InPlay(int i) { return Mower(i).enabled() && Mower(i).GetComponent<rj::BoxCollider>()->enabled(); }
  bool Shown(const rj::Handle<rj::GameObject>& g) { return g->activeSelf(); }
};

TEST_F(SequenceTest, ClearedYardsLeadThroughTheSequenceToTheWin) {
  EXPECT_EQ(manager->GetCurrentLevel(), yards[0].level);
  EXPECT_FALSE(InPlay(0));
  manager->StartGame();
  EXPECT_TRUE(manager->HasGameStarted());
  EXPECT_TRUE(InPlay(0));
  // The speed is set on the body directly, without a swipe, so that leaving the yard has a moving
  // mower to stop.
  Mower(0).GetComponent<rj::Rigidbody>()->SetVelocity({0, 0, 10});
  Frames(3);

  manager->NextLevel();
  EXPECT_TRUE(Shown(screen->clickToContinue));
  EXPECT_FALSE(Shown(screen->winScreen));
  manager->GoToNextYard();
  EXPECT_EQ(manager->GetCurrentLevelId(), 1);
  EXPECT_FALSE(InPlay(0));
  EXPECT_EQ(Mower(0).GetComponent<rj::Rigidbody>()->velocity(), rj::Vector3{});
  EXPECT_TRUE(InPlay(1));

  // Yard 1 is left without being cleared: GoToNextYard moves on by itself and does not depend on
  // NextLevel having run.
  manager->GoToNextYard();
  ASSERT_EQ(manager->GetCurrentLevel(), yards[2].level);
  manager->NextLevel();  // the last yard
  EXPECT_TRUE(Shown(screen->winScreen));
  // With three yards the valid indices are 0 to 2, so an id of 3 marks the finished sequence.
  EXPECT_EQ(manager->GetCurrentLevelId(), 3);
  EXPECT_EQ(rj::Prefs().GetInt("current_level"), 1);
}

TEST_F(SequenceTest, NextAndPreviousWrapAroundTheEnds) {
  manager->StartGame();
  // Index 0 minus one wraps to 2 instead of becoming negative.
  manager->PreviousLevel();
  EXPECT_EQ(manager->GetCurrentLevelId(), 2);
  EXPECT_TRUE(InPlay(2));
  EXPECT_FALSE(InPlay(0));
  manager->GoToNextYard();
  EXPECT_EQ(manager->GetCurrentLevelId(), 0);
  EXPECT_TRUE(InPlay(0));
  manager->StopLevel();
  EXPECT_FALSE(InPlay(0));
  EXPECT_FALSE(manager->HasGameStarted());
  manager->GoToNextYard();
  // Restart goes back to the first yard but does not start it; StartGame is needed again.
  manager->Restart();
  EXPECT_EQ(manager->GetCurrentLevel(), yards[0].level);
  EXPECT_FALSE(manager->HasGameStarted());
}

TEST_F(SequenceTest, ActivatingAYardAgainRegrowsItsGrassAndResetsItsRun) {
  GrassLevel& level = *yards[0].level;
  manager->StartGame();
  for (int i = 0; i < 3; ++i) yards[0].tiles[static_cast<size_t>(i)]->OnGrassCollected();
  // Cutting and hiding are separate steps here, so both the isCollected flag and the active state
  // must be reset for a tile to grow back.
  for (int i = 0; i < 3; ++i) yards[0].tiles[static_cast<size_t>(i)]->gameObject().SetActive(false);
  ASSERT_TRUE(level.hasSpawnBoost);
  Mower(0).transform().SetLocalPosition({5, 0.5f, 5});
  Mower(0).StartPowerUp();

  // The yard is already the current one, so activation has to reset a used yard and not just
  // switch on a new one: counters, pickup, combo, tiles, fever and mower position.
  level.ActivateLevel();
  EXPECT_EQ(level.grassCollected, 0);
  EXPECT_FALSE(level.hasSpawnBoost);
  EXPECT_TRUE(level.possiblePowerUpPositions.empty());
  EXPECT_FALSE(yards[0].boost->activeSelf());
  EXPECT_EQ(level.comboCount, 0);
  // The multiplier's resting value is 1, not 0, even though the combo count is 0.
  EXPECT_EQ(level.GetComboMultipler(), 1);
  for (Grass* tile : yards[0].tiles) {
    EXPECT_FALSE(tile->isCollected);
    EXPECT_TRUE(tile->gameObject().activeSelf());
  }
  EXPECT_FALSE(Mower(0).IsFever());
  EXPECT_EQ(Mower(0).transform().localPosition(), (rj::Vector3{0, 0.5f, -3}));
  // Cut again, each tile counts again.
  yards[0].tiles[0]->OnGrassCollected();
  EXPECT_EQ(level.grassCollected, 1);
}

TEST_F(SequenceTest, ALaterManagerRemovesItself) {
  rj::GameObject& second = rj::GameObject::Create("Second");
  second.AddComponent<GrassManager>();
  const rj::Handle<rj::GameObject> handle = second.handle();
  // The duplicate goes away during this frame, not inside AddComponent, so the result can only be
  // checked afterwards.
  Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(GrassManager::GetInstance(), manager);
}

// ---- The mode's scene -------------------------------------------------------------------------

class LawnSceneTest : public LawnTest {
 protected:
  void SetUp() override {
    LawnTest::SetUp();
    // Set before the scene is built, so that it is laid out for this size; the swipes below start
    // at x = 540, the middle of the 1080 px width.
    rj::Screen::SetResolution(1080, 1920);
    Load(BuildLawnMowing);
    manager = GrassManager::GetInstance();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use manager
    // without checking it.
    ASSERT_NE(manager, nullptr);
  }
  GrassManager* manager = nullptr;

  // Null means either that no object of that name was found or that it has no Button.
  static rj::Button* ButtonNamed(const char* name) {
    rj::GameObject* g = rj::FindGameObject(name);
    return g ? g->GetComponent<rj::Button>() : nullptr;
  }
};

TEST_F(LawnSceneTest, TilesAreVariedAndShowOneLookEach) {
  int tiles = 0;
  for (const rj::Handle<GrassLevel>& yard : manager->levels) {
    for (Grass* tile : yard->GetComponentsInChildren<Grass>()) {
      ++tiles;
      const rj::Vector3 s = tile->transform().localScale();
      EXPECT_GE(s.x, 1.0f);
      EXPECT_LE(s.x, 1.6f);
      // y is judged relative to x: a tile with x = 1.5 may have y from 1.5 to 1.8. The small
      // tolerance absorbs the rounding of the division.
      EXPECT_GE(s.y / s.x, 1.0f - 1e-5f);
      EXPECT_LE(s.y / s.x, 1.2f + 1e-5f);
      const auto& looks = tile->GetComponent<RandomGrass>()->grassTypes;
      ASSERT_EQ(looks.size(), 3u);  // two of its own and the template's
      // Exactly one look may be visible; none would leave a gap and two would overlap.
      EXPECT_EQ(std::count_if(looks.begin(), looks.end(), [](const auto& l) { return l->activeSelf(); }), 1);
      if (yard->changeGrassColor) {
        // Goes over all three looks, hidden ones included, so showing another look later would not
        // reveal an untinted one.
        for (const auto& look : looks)
          for (rj::MeshRenderer* r : look->GetComponentsInChildren<rj::MeshRenderer>(true))
            EXPECT_EQ(r->material().color(), yard->grassColor);
      }
    }
    // Compares two truths: the floor has the grass colour exactly when the yard recolours its
    // grass. In a yard that does not, an equal colour is a failure too.
    for (Floor* floor : yard->GetComponentsInChildren<Floor>())
      EXPECT_EQ(floor->GetComponent<rj::MeshRenderer>()->material().color() == yard->grassColor,
                yard->changeGrassColor);
    EXPECT_GT(yard->activeGrass, 0);
    // Blocked places count as active grass besides the real tiles: 5 blocked and 60 tiles would
    // have to give 65.
    EXPECT_EQ(yard->activeGrass, yard->blockedgrass + static_cast<int>(yard->GetComponentsInChildren<Grass>().size()));
    EXPECT_EQ(yard->grassCollected, 0);
  }
  // Also guards the loops above, which would pass without checking anything if no tiles were
  // found.
  EXPECT_GT(tiles, 300);
}

TEST_F(LawnSceneTest, SwipingTheMowerCutsTheYardAndThePickupStartsAFever) {
  ButtonNamed("StartScreen")->Press();
  EXPECT_TRUE(manager->HasGameStarted());
  GrassLevel& yard = *manager->GetCurrentLevel();
  LawnControl& mower = *yard.lawn;
  // Copied by value, so it still holds the old position after the mower has moved.
  const rj::Vector3 start = mower.transform().position();

  Swipe({540, 800}, {0, 200});  // up the yard
  Seconds(0.5);
  EXPECT_GT(mower.transform().position().z, start.z + 3);
  EXPECT_GT(yard.grassCollected, 3);
  Seconds(2.0);  // the floating cash reaches the camera's corner
  EXPECT_GT(LawnProgress::Instance()->cash, 0);

  // Drive over the pickup once it is placed.
  Swipe({540, 800}, {0, -200});
  Seconds(1.0);
  // Accepts both valid states: the pickup has been placed, or too little grass is cut to reach
  // boostTrigger.
  ASSERT_TRUE(yard.hasSpawnBoost || yard.GetPercentCompleted() < yard.boostTrigger);
  // The test shows the pickup and puts it 3 units ahead of the mower, so the result does not
  // depend on where or whether the yard placed it.
  yard.boost->SetActive(true);
  yard.boost->transform().SetPosition(mower.transform().position() + rj::Vector3{0, 0, 3});
  Swipe({540, 800}, {0, 200});
  Seconds(0.5);
  EXPECT_TRUE(mower.IsFever());
  EXPECT_TRUE(LawnInterface::Instance()->feverBanner->activeSelf());
  EXPECT_TRUE(mower.rightBlade->blade->activeSelf());
}

TEST_F(LawnSceneTest, ClearingAYardOffersTheNextOne) {
  ButtonNamed("StartScreen")->Press();
  rj::InputSource::KeyDown(rj::KeyCode::H);
  // The key stays down for one whole frame, so that an Update can see the press before the
  // release.
  Frames(1);
  rj::InputSource::KeyUp(rj::KeyCode::H);
  Frames(1);
  EXPECT_EQ(manager->GetCurrentLevelId(), 0);  // only the yard in play was cleared
  rj::Button* next = ButtonNamed("ClickToContinue");
  // Checked before use, since the lookup can return null.
  ASSERT_NE(next, nullptr);
  next->Press();
  EXPECT_EQ(manager->GetCurrentLevelId(), 1);
  EXPECT_TRUE(manager->GetCurrentLevel()->lawn->enabled());
  EXPECT_FALSE(manager->levels[0]->lawn->enabled());
  // Read after the button press, when the current yard is already the new one; earlier it would
  // give the centre of the yard being left.
  const rj::Vector3 yardCentre = manager->GetCurrentLevel()->transform().position();
  Seconds(2.0);
  const rj::Vector3 camera = LawnCamera::Instance()->transform().position();
  // Only x is compared, so the camera's height and distance are free to change.
  EXPECT_NEAR(camera.x, yardCentre.x, 1.0f);  // the camera has flown over
}

}  // namespace
