// The yard sequence of GrassManager: starting, clearing and moving between
// yards, wrapping at the ends, and the one manager per scene.

#include <gtest/gtest.h>

#include "lawn/grass.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_interface.h"
#include "lawn/lawn_markers.h"
#include "lawn/lawn_progress.h"
#include "lawn_fixture.h"
#include "platform/physics/rigidbody.h"
#include "yard_scene.h"

namespace {

using lawn_test::LawnTest;
using lawn_test::TestYard;

// Three yards, a manager and a screen, rebuilt for each test. The members are plain pointers into
// the loaded scene, so a test that loads another scene must not use them afterwards.
class SequenceTest : public LawnTest {
 protected:
  TestYard yards[3];
  GrassManager* manager = nullptr;
  LawnInterface* screen = nullptr;
  LawnProgress* progress = nullptr;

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
        // The yards stand at x = 0, 40 and 80, which keeps one yard's mower away from the next
        // yard's tiles. The order of the pushes is the order of play.
        yards[i] = lawn_test::AddYard(s, 3, 2, {40.0f * static_cast<float>(i), 0, 0});
        manager->levels.push_back(rj::MakeHandle(yards[i].level));
      }
    });
  }
  LawnControl& Mower(int i) { return *yards[i].level->lawn; }
  // Needs both the mower's control and its collider to be on, so a false result only says that at
  // least one of them is off.
  bool InPlay(int i) { return Mower(i).enabled() && Mower(i).GetComponent<rj::BoxCollider>()->enabled(); }
  bool Shown(const rj::Handle<rj::GameObject>& g) { return g->activeSelf(); }
};

TEST_F(SequenceTest, ClearedYardsLeadThroughTheSequenceToTheWin) {
  EXPECT_EQ(manager->GetCurrentLevel(), yards[0].level);
  EXPECT_FALSE(InPlay(0));
  manager->StartGame();
  EXPECT_TRUE(manager->HasGameStarted());
  EXPECT_TRUE(InPlay(0));
  // Gives the mower a speed to lose; without it the zero velocity expected after the move to yard
  // 1 would prove nothing.
  Mower(0).GetComponent<rj::Rigidbody>()->SetVelocity({0, 0, 10});
  Frames(3);

  manager->NextLevel();
  EXPECT_TRUE(Shown(screen->clickToContinue));
  EXPECT_FALSE(Shown(screen->winScreen));
  // NextLevel only put up the continue prompt; this call retires yard 0, stops its mower and
  // brings yard 1 into play.
  manager->GoToNextYard();
  EXPECT_EQ(manager->GetCurrentLevelId(), 1);
  EXPECT_FALSE(InPlay(0));
  EXPECT_EQ(Mower(0).GetComponent<rj::Rigidbody>()->velocity(), rj::Vector3{});
  EXPECT_TRUE(InPlay(1));

  manager->GoToNextYard();
  ASSERT_EQ(manager->GetCurrentLevel(), yards[2].level);
  manager->NextLevel();  // the last yard
  EXPECT_TRUE(Shown(screen->winScreen));
  // Clearing the last yard leaves the id at 3, one past the last index 2, so in this state it must
  // not be used to index levels.
  EXPECT_EQ(manager->GetCurrentLevelId(), 3);
  // The stored number is 1 while the id is 3, so the two are not interchangeable.
  EXPECT_EQ(rj::Prefs().GetInt("current_level"), 1);
}

TEST_F(SequenceTest, NextAndPreviousWrapAroundTheEnds) {
  manager->StartGame();
  // From yard 0 a step back lands on index 2, and the next step forward returns to 0.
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
  // Moves off the first yard, so that Restart has something to rewind.
  manager->GoToNextYard();
  manager->Restart();
  EXPECT_EQ(manager->GetCurrentLevel(), yards[0].level);
  EXPECT_FALSE(manager->HasGameStarted());
}

TEST_F(SequenceTest, ActivatingAYardAgainRegrowsItsGrassAndResetsItsRun) {
  GrassLevel& level = *yards[0].level;
  manager->StartGame();
  for (int i = 0; i < 3; ++i) yards[0].tiles[static_cast<size_t>(i)]->OnGrassCollected();
  // OnGrassCollected is called directly here, so the test hides the tiles itself; ActivateLevel
  // then has hidden objects to bring back.
  for (int i = 0; i < 3; ++i) yards[0].tiles[static_cast<size_t>(i)]->gameObject().SetActive(false);
  // An assertion, because the later check that the flag is cleared means nothing unless three cut
  // tiles had set it.
  ASSERT_TRUE(level.hasSpawnBoost);
  Mower(0).transform().SetLocalPosition({5, 0.5f, 5});
  Mower(0).StartPowerUp();

  level.ActivateLevel();
  EXPECT_EQ(level.grassCollected, 0);
  EXPECT_FALSE(level.hasSpawnBoost);
  EXPECT_TRUE(level.possiblePowerUpPositions.empty());
  EXPECT_FALSE(yards[0].boost->activeSelf());
  EXPECT_EQ(level.comboCount, 0);
  EXPECT_EQ(level.GetComboMultipler(), 1);
  for (Grass* tile : yards[0].tiles) {
    EXPECT_FALSE(tile->isCollected);
    EXPECT_TRUE(tile->gameObject().activeSelf());
  }
  EXPECT_FALSE(Mower(0).IsFever());
  // The start position, relative to the mower's parent; the mower had been put at (5, 0.5, 5).
  EXPECT_EQ(Mower(0).transform().localPosition(), (rj::Vector3{0, 0.5f, -3}));
  // Cut again, each tile counts again.
  yards[0].tiles[0]->OnGrassCollected();
  EXPECT_EQ(level.grassCollected, 1);
}

TEST_F(SequenceTest, ALaterManagerRemovesItself) {
  rj::GameObject& second = rj::GameObject::Create("Second");
  second.AddComponent<GrassManager>();
  // Taken before the frame because the object is destroyed in it. The reference is then dangling,
  // while the handle can still be tested and reads false.
  const rj::Handle<rj::GameObject> handle = second.handle();
  Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(GrassManager::GetInstance(), manager);
}

}  // namespace
