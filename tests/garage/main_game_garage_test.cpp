// The garage inside the real MainGame scene, set up and played the way the
// sim plays it: its tiles follow the scene's vehicles and trails, it leaves
// the bot's tap points free, a random unlock rebuilds the vehicle on close,
// and a round is still played afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "game_setup.h"
#include "garage/garage_controller.h"
#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "rampjet_test.h"
#include "round/car_selector.h"
#include "scenes/ui_builder.h"
#include "sim_bot.h"

namespace {

// Climbs from the hit object through its parents, because a raycast may report a label or an image
// deep inside the garage. Two names are checked, since the holder of the opening button also
// counts as garage UI. Null gives false.
bool UnderGarage(const rj::GameObject* g) {
  for (const rj::Transform* t = g != nullptr ? &g->transform() : nullptr; t != nullptr; t = t->parent()) {
    const std::string& name = t->gameObject().name();
    if (name == "GarageCanvas" || name == "GarageButtonHolder") return true;
  }
  return false;
}

// Presses the first button found with this name and returns false when there is none, so that the
// caller can stop the test with ASSERT_TRUE.
bool Press(const std::string& name) {
  for (rj::Button* b : rj::FindObjectsOfType<rj::Button>())
    if (b->gameObject().name() == name) {
      b->Press();
      return true;
    }
  return false;
}

// Returns every match instead of the first, which lets the test prove that exactly one tab mark is
// showing.
std::vector<rj::GameObject*> ActiveNamed(const std::string& name) {
  std::vector<rj::GameObject*> out;
  for (rj::RectTransform* t : rj::FindObjectsOfType<rj::RectTransform>())
    if (t->gameObject().name() == name) out.push_back(&t->gameObject());
  return out;
}

// Takes corners 0 and 2 as the lowest and highest points, which holds for rectangles that are not
// rotated.
rj::Rect ScreenRect(const rj::GameObject& go) {
  rj::Vector3 c[4];
  go.GetComponent<rj::RectTransform>()->GetWorldCorners(c);
  return rj::Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
}

class MainGameGarage : public RampjetTest {};

TEST_F(MainGameGarage, RandomUnlockRebuildsTheVehicleAndRoundsGoOn) {
  const std::filesystem::path dir = DataFolder();
  GameSetup setup;
  setup.dataDir = dir.string();
  setup.configServer = "https://127.0.0.1:9";  // nothing listens: the defaults stand
  ASSERT_TRUE(SetUpGame(setup));
  LoadFirstScene();

  rj::Engine& engine = rj::Engine::Instance();
  SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
  // The bot acts before the frame and looks at the result after it, so both calls must surround
  // the same engine step.
  auto step = [&] {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
  };
  // Bounded at 1800 steps, so a game that never reaches the scene fails at the next check instead
  // of hanging.
  for (int i = 0; i < 30 * 60 && rj::SceneManager::GetActiveScene().name() != "MainGame"; ++i) step();
  ASSERT_EQ(rj::SceneManager::GetActiveScene().name(), "MainGame");
  // From here until the garage is closed, frames run without the bot, so its taps cannot disturb
  // the garage.
  engine.RunFrames(3);

  // This pointer is good only until GarageClose, which reloads the scene and replaces the garage.
  GarageController* garage = rj::FindObjectOfType<GarageController>();
  ASSERT_NE(garage, nullptr);
  EXPECT_EQ(garage->soapboxButtons.size(), 3u);
  EXPECT_EQ(garage->characterButtons.size(), 3u);
  EXPECT_EQ(garage->particlesButtons.size(), 5u) << "the soapbox's own trail and the four of the settings";
  EXPECT_FALSE(garage->garageContainer->activeSelf());

  // The bot's start and jetpack points stay clear of the garage's UI.
  const float w = static_cast<float>(rj::Screen::width()), h = static_cast<float>(rj::Screen::height());
  for (rj::Vector2 point : {rj::Vector2{0.5f * w, 0.45f * h}, rj::Vector2{0.5f * w, 0.3f * h}}) {
    std::vector<rj::RaycastResult> hits;
    rj::EventSystem::current()->RaycastAll(point, hits);
    for (const rj::RaycastResult& hit : hits) EXPECT_FALSE(UnderGarage(hit.gameObject)) << hit.gameObject->name();
  }

  CurrencyManager::Instance().Set(20000.0f);
  ASSERT_TRUE(Press("GarageButton"));
  EXPECT_TRUE(garage->garageContainer->activeSelf());
  // The open tab is marked under its own button, and only that one.
  for (const char* tab : {"CharacterTab", "ParticleTab", "SoapboxTab"}) {
    ASSERT_TRUE(Press(tab));
    const std::vector<rj::GameObject*> marks = ActiveNamed("OpenTabMark");
    ASSERT_EQ(marks.size(), 1u) << tab;
    const rj::Rect mark = ScreenRect(*marks[0]);
    const rj::Rect button = ScreenRect(*ActiveNamed(tab).at(0));
    // The mark's centre has to lie within the width of its button, which ties it to this tab and
    // not to a neighbour.
    EXPECT_GE(mark.center().x, button.x) << tab;
    EXPECT_LE(mark.center().x, button.x + button.width) << tab;
    // Screen y grows upwards, so the mark's top edge may not pass the button's bottom edge. Half a
    // pixel is allowed for rounding.
    EXPECT_LE(mark.y + mark.height, button.y + 0.5f) << tab << ": under the button";
  }
  ASSERT_TRUE(Press("SoapboxPageRandomButton"));
  for (int i = 0; i < 30 * 10 && garage->isRoulleteRunning; ++i) engine.RunFrames(1);
  ASSERT_FALSE(garage->isRoulleteRunning);
  // The label is copied before closing, because the tile is destroyed with the old scene.
  rj::Button* winner = garage->selectedCar->GetComponent<rj::Button>();
  const std::string winnerName = UiBuilder::ButtonLabel(*winner)->text();
  // Item 0 is already selected, so it cannot win. The vehicle built after closing must therefore
  // differ from the first one.
  EXPECT_NE(garage->selectedCar->ItemId(), 0);

  ASSERT_TRUE(Press("GarageClose"));
  engine.RunFrames(3);
  EXPECT_EQ(rj::SceneManager::GetActiveScene().name(), "MainGame");
  ASSERT_NE(CarSelector::Instance().CurrentCar(), nullptr);
  EXPECT_EQ(CarSelector::Instance().CurrentCar()->name(), winnerName) << "the vehicle is rebuilt from the selection";
  // The 20000 set above less the price of 5000, read from the manager after the reload.
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 15000.0f) << "the price was saved with the progress";

  // The bot takes over again and gets up to 3600 steps to finish one round with the new vehicle.
  for (int i = 0; i < 30 * 120 && bot.roundsReported() < 1; ++i) step();
  EXPECT_EQ(bot.roundsReported(), 1);
}

}  // namespace
