// The "LawnMowing" scene as its builder makes it: varied grass tiles, the
// mower cutting a yard under a swipe, the pickup's fever, and the way on to
// the next yard.

#include <gtest/gtest.h>

#include <algorithm>

#include "lawn/blade_control.h"
#include "lawn/grass.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_camera.h"
#include "lawn/lawn_control.h"
#include "lawn/lawn_fixture.h"
#include "lawn/lawn_interface.h"
#include "lawn/lawn_markers.h"
#include "lawn/lawn_progress.h"
#include "lawn/random_grass.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "scenes/lawn_mowing.h"

namespace {

using lawn_test::LawnTest;


// Each test gets a freshly built scene and looks up the manager again, so no pointer is carried
// over from an earlier scene.
class LawnSceneTest : public LawnTest {
 protected:
  void SetUp() override {
    LawnTest::SetUp();
    // Swipes are given in pixels of this portrait screen: their start x of 540 is half of 1080,
    // the middle.
    rj::Screen::SetResolution(1080, 1920);
    Load(BuildLawnMowing);
    manager = GrassManager::GetInstance();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use manager without
    // checking it again.
    ASSERT_NE(manager, nullptr);
  }
  GrassManager* manager = nullptr;

  // Null means either that no object has this name or that it carries no Button.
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
      // Height is checked relative to width: a tile 1.5 wide may be 1.5 to 1.8 high. The small
      // margin absorbs float rounding in the division.
      EXPECT_GE(s.y / s.x, 1.0f - 1e-5f);
      EXPECT_LE(s.y / s.x, 1.2f + 1e-5f);
      const auto& looks = tile->GetComponent<RandomGrass>()->grassTypes;
      ASSERT_EQ(looks.size(), 3u);  // two of its own and the template's
      EXPECT_EQ(std::count_if(looks.begin(), looks.end(), [](const auto& l) { return l->activeSelf(); }), 1);
      // A recoloured yard must tint all three looks, not just the one showing.
      if (yard->changeGrassColor) {
        for (const auto& look : looks)
          for (rj::MeshRenderer* r : look->GetComponentsInChildren<rj::MeshRenderer>(true))
            EXPECT_EQ(r->material().color(), yard->grassColor);
      }
    }
    // Comparing two booleans checks both directions: the floor has the grass colour in a
    // recoloured yard and must differ from it in the others.
    for (Floor* floor : yard->GetComponentsInChildren<Floor>())
      EXPECT_EQ(floor->GetComponent<rj::MeshRenderer>()->material().color() == yard->grassColor,
                yard->changeGrassColor);
    EXPECT_GT(yard->activeGrass, 0);
    // Blocked grass counts as active but is not among the Grass children: 5 blocked and 60 tiles
    // would give 65.
    EXPECT_EQ(yard->activeGrass, yard->blockedgrass + static_cast<int>(yard->GetComponentsInChildren<Grass>().size()));
    EXPECT_EQ(yard->grassCollected, 0);
  }
  // Without a minimum, an empty level list would skip the loops and pass.
  EXPECT_GT(tiles, 300);
}

TEST_F(LawnSceneTest, SwipingTheMowerCutsTheYardAndThePickupStartsAFever) {
  ButtonNamed("StartScreen")->Press();
  EXPECT_TRUE(manager->HasGameStarted());
  GrassLevel& yard = *manager->GetCurrentLevel();
  LawnControl& mower = *yard.lawn;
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
  // The pickup may still be unplaced only while the yard is below its trigger percentage.
  ASSERT_TRUE(yard.hasSpawnBoost || yard.GetPercentCompleted() < yard.boostTrigger);
  // Activating and moving the pickup by hand makes the fever independent of how much was cut.
  // Three units further in z puts it in the path of the upward swipe.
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
  // H clears the yard in play; a frame runs between press and release so that the game sees the
  // key down.
  rj::InputSource::KeyDown(rj::KeyCode::H);
  Frames(1);
  rj::InputSource::KeyUp(rj::KeyCode::H);
  Frames(1);
  EXPECT_EQ(manager->GetCurrentLevelId(), 0);  // only the yard in play was cleared
  rj::Button* next = ButtonNamed("ClickToContinue");
  ASSERT_NE(next, nullptr);
  next->Press();
  // No frame runs after the press, so the switch must happen within the button's own handler.
  EXPECT_EQ(manager->GetCurrentLevelId(), 1);
  EXPECT_TRUE(manager->GetCurrentLevel()->lawn->enabled());
  EXPECT_FALSE(manager->levels[0]->lawn->enabled());
  const rj::Vector3 yardCentre = manager->GetCurrentLevel()->transform().position();
  Seconds(2.0);
  const rj::Vector3 camera = LawnCamera::Instance()->transform().position();
  EXPECT_NEAR(camera.x, yardCentre.x, 1.0f);  // the camera has flown over
}

}  // namespace
