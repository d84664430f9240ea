#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lawn/floating_cash.h"
#include "lawn/grass.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_progress.h"
#include "lawn/obstacle.h"
#include "lawn/split_grass.h"
#include "lawn_fixture.h"
#include "persistence/settings_save.h"
#include "platform/physics/rigidbody.h"
#include "yard_scene.h"

namespace {

using lawn_test::LawnTest;
using lawn_test::TestYard;

int Plays(rj::HapticTypes type) {
  const auto& log = rj::Haptics::PlayLog();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [type](const rj::HapticPlay& p) { return p.type == type; }));
}

class YardTest : public LawnTest {
 protected:
  TestYard yard;
  GrassManager* manager = nullptr;
  LawnProgress* progress = nullptr;

  /// A yard of columns x rows tiles with the yard sequence, the mode's progress
  /// and a settings store with vibration on; `extra` adds to the scene.
  void LoadYard(int columns, int rows, std::function<void(rj::Scene&)> extra = {}) {
    rj::Prefs().SetInt("VIBRATE", 1);
    Load([&, columns, rows](rj::Scene& s) {
      s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      progress = &s.CreateObject("LawnProgress").AddComponent<LawnProgress>();
      yard = lawn_test::AddYard(s, columns, rows);
      manager = &s.CreateObject("GrassManager").AddComponent<GrassManager>();
      manager->levels = {rj::MakeHandle(yard.level)};
      manager->rotatingGrassTemplate.name = "Cash";
      manager->rotatingGrassTemplate.build = [](rj::GameObject& root) { root.AddComponent<FloatingCash>(); };
      if (extra) extra(s);
    });
  }
  /// Cuts tile i as the mower would.
  void Cut(size_t i) { yard.tiles[i]->OnGrassCollected(); }
  std::vector<FloatingCash*> Pieces() const { return rj::FindObjectsOfType<FloatingCash>(); }
};

// ---- Counting, clearing and the power-up ------------------------------------------------

TEST_F(YardTest, YardOfFiftyWithFiveBlockedIsClearAfterFortyFiveCuts) {
  // A shed over the first five tiles of the first row blocks them at once.
  LoadYard(10, 5, [](rj::Scene& s) {
    rj::GameObject& shed = s.CreateObject("Shed");
    shed.transform().SetPosition({4, 0.5f, 0});
    shed.AddComponent<rj::Rigidbody>().SetIsKinematic(true);
    shed.AddComponent<rj::BoxCollider>().SetSize({9, 1, 1});
    shed.AddComponent<Obstacle>();
  });
  Frames(1);
  GrassLevel& level = *yard.level;
  ASSERT_EQ(level.activeGrass, 50);
  ASSERT_EQ(level.blockedgrass, 5);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(yard.tileHandles[static_cast<size_t>(i)]) << "blocked tiles go";

  std::vector<rj::Vector3> cutAt;
  for (size_t i = 5; i < 50; ++i) {
    cutAt.push_back(yard.tiles[i]->transform().position());
    Cut(i);
    const int cuts = static_cast<int>(i) - 4;
    // 13/45 is below the 0.3 trigger, 14/45 above it.
    EXPECT_EQ(yard.boost->activeSelf(), cuts >= 14) << cuts;
    if (cuts == 14) {
      const rj::Vector3 at = yard.boost->transform().position();
      EXPECT_TRUE(std::any_of(cutAt.begin(), cutAt.end(), [at](rj::Vector3 p) { return rj::Vector3::Distance(p, at) < 1e-4f; }));
    }
    if (cuts == 44) {
      EXPECT_FALSE(yard.winEffect->activeSelf());
    }
    if (i % 3 == 0) Frames(1);
  }
  EXPECT_FLOAT_EQ(level.GetPercentCompleted(), 1.0f);
  EXPECT_TRUE(yard.winEffect->activeSelf());
  EXPECT_EQ(Plays(rj::HapticTypes::Success), 1);
  // The only yard is the last: the level is won.
  EXPECT_EQ(progress->currentLevel, 1);
  EXPECT_EQ(manager->GetCurrentLevelId(), 1);
}

TEST_F(YardTest, ObstaclesBlockOnlyWhatTheyTouchInTheirFirstHalfSecond) {
  rj::GameObject* rock = nullptr;
  LoadYard(3, 1, [&](rj::Scene& s) {
    rock = &s.CreateObject("Rock");
    rock->transform().SetPosition({0, 0.5f, 20});
    rock->AddComponent<rj::Rigidbody>().SetIsKinematic(true);
    rock->AddComponent<rj::BoxCollider>();
    rock->AddComponent<Obstacle>();
  });
  Frames(12);
  EXPECT_NE(rock->GetComponent<Obstacle>(), nullptr);
  Frames(6);
  EXPECT_EQ(rock->GetComponent<Obstacle>(), nullptr);  // gone after 0.5 s, the rock stays
  rock->transform().SetPosition({2, 0.5f, 0});  // onto the middle tile
  Frames(3);
  EXPECT_EQ(yard.level->blockedgrass, 0);
  EXPECT_TRUE(yard.tiles[1]->gameObject().activeSelf());
}

TEST_F(YardTest, EachTileCountsOnceWhicheverComesFirstStartOrYard) {
  LoadYard(2, 1);
  GrassLevel& level = *yard.level;
  EXPECT_EQ(level.activeGrass, 2);
  rj::GameObject& extra = rj::GameObject::Create("Extras");

  // Given its yard before it starts: counted when it starts.
  Grass& early = lawn_test::AddTile(extra, {10, 0, 0});
  early.SetListener(level);
  EXPECT_EQ(level.activeGrass, 2);
  Frames(1);
  EXPECT_EQ(level.activeGrass, 3);

  // Started, cut and blocked before it knows its yard: all reported when it learns it.
  Grass& cut = lawn_test::AddTile(extra, {12, 0, 0});
  Grass& blocked = lawn_test::AddTile(extra, {14, 0, 0});
  Frames(1);
  cut.OnGrassCollected();
  blocked.BlockGrass();
  cut.SetListener(level);
  blocked.SetListener(level);
  EXPECT_EQ(level.activeGrass, 5);
  EXPECT_EQ(level.grassCollected, 1);
  EXPECT_EQ(level.blockedgrass, 1);
  cut.OnGrassCollected();  // once per tile
  EXPECT_EQ(level.grassCollected, 1);
}

TEST_F(YardTest, CompletionIsZeroWhenNothingIsLeftToCut) {
  LoadYard(2, 1);
  EXPECT_EQ(yard.level->GetPercentCompleted(), 0.0f);
  for (Grass* tile : yard.tiles) tile->BlockGrass();
  EXPECT_EQ(yard.level->GetPercentCompleted(), 0.0f);  // not 0/0
}

// ---- Combo cash and haptics -------------------------------------------------------------------

TEST_F(YardTest, ComboMultiplierGrowsEveryTenPiecesAndCutsDuringThePausePayAtOnce) {
  LoadYard(25, 1);
  std::vector<int> carried;
  for (size_t i = 0; i < 20; ++i) {
    Cut(i);
    const std::vector<FloatingCash*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u) << "cut " << i + 1;
    carried.push_back(pieces[0]->cash);
    Frames(7);  // past the 0.2 s pause, within the 0.3 s combo
  }
  EXPECT_EQ(carried[8], 1);
  EXPECT_EQ(carried[9], 2);   // the 10th piece
  EXPECT_EQ(carried[19], 3);  // the 20th
  EXPECT_EQ(yard.level->GetComboMultipler(), 3);
  EXPECT_TRUE(yard.level->IsInCombo());
  int sum = 0;
  for (int c : carried) sum += c;
  EXPECT_EQ(progress->cash, sum);  // pieces without a target pay at once

  // Two cuts in one frame: the second falls in the pause and pays the multiplier without a piece.
  Cut(20);
  Cut(21);
  EXPECT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(progress->cash, sum + 3);
  EXPECT_EQ(yard.level->comboCount, 21);

  Frames(12);  // 0.4 s without a cut ends the combo
  EXPECT_FALSE(yard.level->IsInCombo());
  EXPECT_EQ(yard.level->comboCount, 0);
  EXPECT_EQ(yard.level->GetComboMultipler(), 1);
  EXPECT_EQ(rj::Prefs().GetInt("cash"), progress->cash);
}

TEST_F(YardTest, CutsWithinTheThrottleGiveOneSelectionHaptic) {
  LoadYard(5, 1);
  Cut(0);
  Frames(2);
  Cut(1);  // 0.07 s later
  EXPECT_EQ(Plays(rj::HapticTypes::Selection), 1);
  Frames(4);
  Cut(2);
  EXPECT_EQ(Plays(rj::HapticTypes::Selection), 2);

  SettingsSave::GetInstance()->SetVibrate(false);
  Frames(6);
  Cut(3);
  Cut(4);  // clears the yard
  EXPECT_EQ(Plays(rj::HapticTypes::Selection), 2);
  EXPECT_EQ(Plays(rj::HapticTypes::Success), 0);
}

// ---- Cut effects -------------------------------------------------------------------------------

TEST_F(YardTest, CutPiecesFlyToTheSideTheModelFacesOrAwayBehindIt) {
  LoadYard(1, 1);
  LawnControl& mower = *yard.level->lawn;
  mower.mesh->transform().SetRotation(rj::Quaternion::Euler(0, 90, 0));  // the model faces +x
  const rj::Vector3 at = mower.transform().position();
  rj::ObjectTemplate effect;
  effect.name = "Pieces";
  rj::Rigidbody* pieces[2] = {};
  effect.build = [&](rj::GameObject& root) {
    root.AddComponent<SplitGrass>();
    for (int i = 0; i < 2; ++i) {
      rj::GameObject& piece = rj::GameObject::Create("Piece", &root.transform());
      piece.transform().SetLocalPosition({i == 0 ? 2.0f : -2.0f, 0, 0});
      pieces[i] = &piece.AddComponent<rj::Rigidbody>();
      pieces[i]->SetMass(0.01f);
      pieces[i]->SetUseGravity(false);
      root.GetComponent<SplitGrass>()->grassParts.push_back(rj::MakeHandle(pieces[i]));
    }
  };
  const rj::Handle<rj::GameObject> made = rj::Instantiate(effect, at, rj::Quaternion::identity()).handle();
  Frames(2);
  EXPECT_GT(pieces[0]->velocity().x, 0.0f);  // in front of the chute: thrown along it
  EXPECT_LT(pieces[1]->velocity().x, 0.0f);  // behind: thrown the other way
  EXPECT_GT(pieces[0]->velocity().y, 0.0f);
  Seconds(3.1);
  EXPECT_FALSE(made);
}

TEST_F(YardTest, FloatingCashClosesInOnItsTargetAndPaysOnceOnArrival) {
  LoadYard(1, 1);
  rj::GameObject& corner = rj::GameObject::Create("Corner");
  corner.transform().SetPosition({10, 0, 0});
  rj::GameObject& piece = rj::GameObject::Create("Piece");
  auto& cash = piece.AddComponent<FloatingCash>();
  cash.target = corner.handle();
  cash.cash = 4;
  const rj::Handle<rj::GameObject> handle = piece.handle();
  Frames(1);
  EXPECT_NEAR(piece.transform().position().x, 0.3f, 1e-4f);
  EXPECT_EQ(progress->cash, 0);
  // Within sqrt(0.2) of 10 after n frames where 10 * 0.97^n <= 0.447: n = 102.
  Frames(100);
  EXPECT_EQ(progress->cash, 0);
  Frames(5);
  EXPECT_EQ(progress->cash, 4);
  EXPECT_FALSE(handle);
}

}  // namespace
