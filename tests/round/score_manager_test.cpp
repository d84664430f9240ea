/*
 * Moves a vehicle along z and checks how ScoreManager turns its distance past a reference point
 * into a score, a text, a floating display and a best score. LoadScore stores the rounds played,
 * builds the scene through ScoreScene with a saved best, and then completes it with AfterLoad.
 * From there a test places the vehicle, calls DisplayScore to switch the live display on, and runs
 * frames to let the score follow. DisplayScore must have succeeded once before frames update
 * anything. Expected values derive from the three constants below.
 */
#include "round/score_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/customization_manager.h"
#include "display_scene.h"
#include "platform/render/text_mesh_world.h"
#include "tuning/dvr.h"

namespace {

using display_test::DisplayTest;
using display_test::OverlayScene;

constexpr float kReferenceZ = 100.0f;
// Distances in z are halved to get metres: a vehicle at z 131 is 31 units past the reference and
// scores 15.5.
constexpr float kUnitsPerMetre = 2.0f;
constexpr float kScoreAhead = 5.0f;

// The overlay's scene plus the score: the reference point at z 100, two world
// units per metre, the floating display 5 units ahead of the vehicle and a
// best-distance marker template.
struct ScoreScene : OverlayScene {
  ScoreManager* score = nullptr;
  rj::GameObject* display = nullptr;

  void Build(rj::Scene& s, float savedBest) {
    OverlayScene::Build(s);
    CustomizationManager& custom = s.CreateObject("Customization").AddComponent<CustomizationManager>();
    custom.unitsPerMetre = kUnitsPerMetre;
    custom.scoreDistanceFromCar = kScoreAhead;
    rj::GameObject& reference = s.CreateObject("EndRamp");
    // The x and y are off zero so that a score or display position that used them by mistake would
    // miss the expected values.
    reference.transform().SetPosition({3, 7, kReferenceZ});

    score = &s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    // As the progress load leaves it before the scene's components start.
    score->bestScore = savedBest;
    score->endRampPosition = reference.handle();
    display = &s.CreateObject("Score");
    score->scoreObject = display->handle();
    score->scoreText = rj::MakeHandle(s.CreateObject("Text", &display->transform()).AddComponent<rj::TextMeshWorld>());
    // An empty builder is enough because only the instance's name, "Marker(Clone)", and its
    // position are checked.
    score->bestScoreMarkerTemplate = rj::ObjectTemplate{"Marker", [](rj::GameObject&) {}};
  }
  void MoveVehicleTo(float z) { vehicle->transform().SetPosition({0, 1, z}); }
};

class ScoreManagerTest : public DisplayTest {
 protected:
  ScoreScene scene;
  void SetUp() override {
    DisplayTest::SetUp();
    DVR::ConstructAll();
  }
  void LoadScore(float savedBest, int roundsPlayed = 1) {
    StoreRoundsPlayed(roundsPlayed);
    // The build function captures savedBest by reference, so it has to run before this method
    // returns.
    Load([&](rj::Scene& s) { scene.Build(s, savedBest); });
    scene.AfterLoad();
  }
};

TEST_F(ScoreManagerTest, ScoreTextRoundsToTheNearestWholeMetreWithHalvesToEven) {
  LoadScore(0.0f);
  struct Case {
    float metres;
    const char* text;
  };
  // Exact halves go to the even neighbour: 0.5 gives 0 and 2.5 gives 2, but 1.5 gives 2 and 3.5
  // gives 4. Just over a half, 2.51 goes up to 3. A small negative such as -0.2 must print without
  // a minus sign.
  const Case cases[] = {
      {0.0f, "0M"},   {0.49f, "0M"},  {0.5f, "0M"},   {1.5f, "2M"},    {2.5f, "2M"},
      {3.5f, "4M"},   {2.51f, "3M"},  {123.4f, "123M"}, {99.5f, "100M"}, {-0.2f, "0M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    scene.score->score = c.metres;
    EXPECT_EQ(scene.score->GetScoreText(), c.text);
  }
  scene.score->bestScore = 2.5f;
  EXPECT_EQ(scene.score->GetBestScoreText(), "BEST: 2M");
}

TEST_F(ScoreManagerTest, LandingBehindTheReferencePointIsNotCounted) {
  LoadScore(0.0f);
  EXPECT_FALSE(scene.display->activeSelf());
  scene.MoveVehicleTo(kReferenceZ - 0.01f);
  EXPECT_FALSE(scene.score->DisplayScore());
  // The refused call leaves the live display off, so later frames must neither show the object nor
  // write a score.
  Frames(3);
  EXPECT_FALSE(scene.score->displayScore);
  EXPECT_FALSE(scene.display->activeSelf());
  EXPECT_EQ(scene.score->score, 0.0f);

  // Exactly at the reference point counts.
  scene.MoveVehicleTo(kReferenceZ);
  EXPECT_TRUE(scene.score->DisplayScore());
  EXPECT_TRUE(scene.display->activeSelf());
  EXPECT_EQ(scene.score->scoreText->text(), "0M");
}

TEST_F(ScoreManagerTest, LiveScoreFollowsTheVehicleAlongZOnly) {
  LoadScore(0.0f);
  // The large sideways offset would inflate a straight-line distance; along z alone it is 10
  // units, so 5 m.
  scene.vehicle->transform().SetPosition({40, -3, kReferenceZ + 10});
  ASSERT_TRUE(scene.score->DisplayScore());
  EXPECT_FLOAT_EQ(scene.score->score, 5.0f);
  EXPECT_EQ(scene.score->scoreText->text(), "5M");
  EXPECT_EQ(scene.display->transform().position(), (rj::Vector3{0, 0, kReferenceZ + 10 + kScoreAhead}));

  // No second DisplayScore call is needed: one frame updates the score to 31 / 2 = 15.5, whose
  // text rounds to the even 16.
  scene.MoveVehicleTo(kReferenceZ + 31);
  Step();
  EXPECT_FLOAT_EQ(scene.score->score, 15.5f);
  EXPECT_EQ(scene.score->scoreText->text(), "16M");
  EXPECT_EQ(scene.display->transform().position(), (rj::Vector3{0, 0, kReferenceZ + 31 + kScoreAhead}));
}

TEST_F(ScoreManagerTest, BestScoreGrowsWithTheLiveScoreAndTheNoticeComesOnceWhenItIsPassed) {
  LoadScore(10.0f);
  scene.StartOverlay();
  GameplayMenu& menu = *scene.menu;
  scene.MoveVehicleTo(kReferenceZ + 10);
  ASSERT_TRUE(scene.score->DisplayScore());
  scene.MoveVehicleTo(kReferenceZ + 20);  // 10 m: equals the old best, does not beat it
  Step();
  EXPECT_FALSE(scene.score->isBestScore);
  EXPECT_FALSE(menu.newBestScoreShowed);
  EXPECT_FLOAT_EQ(scene.score->bestScore, 10.0f);

  // Half a unit more gives 20.5 / 2 = 10.25 m, the first value above the saved 10.
  scene.MoveVehicleTo(kReferenceZ + 20.5f);
  Step();
  EXPECT_TRUE(scene.score->isBestScore);
  EXPECT_FLOAT_EQ(scene.score->bestScore, 10.25f);
  EXPECT_TRUE(menu.newBestScore->activeSelf());

  // Hidden by hand so that a second notice would be visible as the object switching on again,
  // while the best still grows to 40 / 2 = 20.
  menu.newBestScore->SetActive(false);
  scene.MoveVehicleTo(kReferenceZ + 40);
  Frames(2);
  EXPECT_FLOAT_EQ(scene.score->bestScore, 20.0f);
  EXPECT_FALSE(menu.newBestScore->activeSelf());
}

TEST_F(ScoreManagerTest, BestDistanceMarkerIsPlacedOnlyWhenThereIsABestDistance) {
  for (float best : {0.0f, 12.0f}) {
    SCOPED_TRACE(best);
    ResetEngine();
    // The old pointers refer to objects of the engine state just reset, so the scene is emptied
    // before it is rebuilt.
    scene = {};
    LoadScore(best);
    rj::GameObject* marker = rj::FindGameObject("Marker(Clone)");
    if (best == 0.0f) {
      EXPECT_EQ(marker, nullptr);
    } else {
      ASSERT_NE(marker, nullptr);
      // The saved best is in metres and has to be scaled back to world units: 100 + 12 * 2 = 124.
      EXPECT_EQ(marker->transform().position(), (rj::Vector3{0, 0, kReferenceZ + best * kUnitsPerMetre}));
    }
  }
}

TEST_F(ScoreManagerTest, SubmitDistanceWritesTheHighScoreLogLine) {
  LoadScore(0.0f);
  scene.score->score = 123.9f;
  rj::LogCapture log;
  scene.score->SubmitDistance();
  EXPECT_EQ(log.Count("HighScore update"), 1);
}

}  // namespace
