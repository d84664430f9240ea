/*
 * Checks that choices stored in the preferences shape the scene: which car and rider remain,
 * whether the extra glider is fitted, and which particle trail replaces the vehicle's own boost.
 * Each load helper writes its preferences first and then builds a scene, since the components act
 * on them during the first frame. The build functions also fill the fixture's handles and
 * pointers, which the tests use to inspect the result. Tests that load repeatedly reset the engine
 * and clear those lists before each load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_settings_manager.h"
#include "persistence/settings_save.h"
#include "round/car.h"
#include "round/car_selector.h"
#include "round/char_selector.h"
#include "round/particle_spawn_point.h"
#include "round_fixture.h"

namespace {

using round_test::RoundTest;

// Three soapboxes, each with three riders, and the garage's particle trails.
class SelectionTest : public RoundTest {
 protected:
  // Handles are kept instead of raw pointers because a handle turns false once its object is
  // removed, which is how the tests see what was discarded.
  std::vector<rj::Handle<rj::GameObject>> cars;
  // Indexed by car first and then by rider, in the same order as cars.
  std::vector<std::vector<rj::Handle<rj::GameObject>>> riders;
  CarSelector* selector = nullptr;
  rj::GameObject* extraGlider = nullptr;

  void LoadGarage(int carSelection, int charSelection, bool carGlider = false) {
    rj::Prefs().SetInt(SettingsSave::CAR_SELECTION, carSelection);
    rj::Prefs().SetInt(SettingsSave::CHAR_SELECTION, charSelection);
    rj::Prefs().SetInt(SettingsSave::CAR_GLIDER, carGlider ? 1 : 0);
    Load([&](rj::Scene& s) {
      s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      rj::GameObject& holder = s.CreateObject("Selector");
      selector = &holder.AddComponent<CarSelector>();
      for (int c = 0; c < 3; ++c) {
        rj::GameObject& car = s.CreateObject("Car" + std::to_string(c));
        cars.push_back(car.handle());
        CharSelector& chars = car.AddComponent<CharSelector>();
        riders.emplace_back();
        for (int r = 0; r < 3; ++r) {
          rj::GameObject& rider = s.CreateObject("Rider" + std::to_string(r), &car.transform());
          // Riders start inactive, so finding the kept one active shows that the selection
          // switched it on.
          rider.SetActive(false);
          chars.characters.push_back(rider.handle());
          riders.back().push_back(rider.handle());
        }
      }
      // Filling the list after adding the component is fine because Awake runs only when the load
      // steps the first frame, after the whole build.
      selector->cars = cars;
      extraGlider = &s.CreateObject("ExtraGlider");
      selector->carGlider = extraGlider->handle();
    });
  }
};

TEST_F(SelectionTest, StoredSelectionPicksItsEntryOrTheFirst) {
  struct Case {
    int stored;
    // With three entries the valid indices are 0 to 2. The value 3 is the first one past the end
    // and 7 lies well beyond it; both fall back to entry 0.
    int kept;
  } cases[] = {{2, 2}, {1, 1}, {3, 0}, {7, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    rj::Engine::Instance().Reset();
    // LoadGarage appends to both lists, so without clearing them indices 0 to 2 would still name
    // the previous case's objects.
    cars.clear();
    riders.clear();
    // The same number is stored for car and rider, so one kept index describes both: a stored 1
    // leaves car 1 with its rider 1.
    LoadGarage(c.stored, c.stored);
    ASSERT_EQ(selector->GetCar(), cars[static_cast<size_t>(c.kept)].Get());
    EXPECT_EQ(&CarSelector::Instance(), selector);
    EXPECT_EQ(selector->CurrentCar(), cars[static_cast<size_t>(c.kept)].Get());
    Frames(1);  // removals happen at the end of the frame
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<bool>(cars[static_cast<size_t>(i)]), i == c.kept) << "car " << i;
      EXPECT_EQ(static_cast<bool>(riders[static_cast<size_t>(c.kept)][static_cast<size_t>(i)]), i == c.kept)
          << "rider " << i;
    }
    rj::GameObject* rider = riders[static_cast<size_t>(c.kept)][static_cast<size_t>(c.kept)].Get();
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_EQ(cars[static_cast<size_t>(c.kept)]->GetComponent<CharSelector>()->currentCharacter.Get(), rider);
  }
}

TEST_F(SelectionTest, ExtraGliderIsFittedOnlyWithTheSetting) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    rj::Engine::Instance().Reset();
    cars.clear();
    riders.clear();
    LoadGarage(1, 0, on);
    EXPECT_EQ(extraGlider->activeSelf(), on);
    // Fitting means hanging the glider under the chosen car, here car 1. With the setting off it
    // is inactive and stays without a parent.
    EXPECT_EQ(extraGlider->transform().parent(), on ? &cars[1]->transform() : nullptr);
  }
}

// ---- Particle trails ---------------------------------------------------------------------

class TrailTest : public RoundTest {
 protected:
  Car* car = nullptr;
  rj::ParticleSystem* own = nullptr;
  std::vector<ParticleSpawnPoint*> points;

  // The garage's trails: entry 0 a real template, entry 1 an empty one.
  static GameSettings Trails() {
    GameSettings settings;
    settings.particleList.push_back(rj::ObjectTemplate{"Sparks", [](rj::GameObject& root) {
                                                         root.AddComponent<rj::ParticleSystem>();
                                                         root.AddComponent<rj::TrailRenderer>();
                                                       }});
    // Stored trail numbers are one ahead of this list, as 0 means the vehicle's own particles: 1
    // picks the real entry 0, 2 picks this empty entry 1, and 3 is past the end.
    settings.particleList.push_back(rj::ObjectTemplate{});
    return settings;
  }

  void LoadTrail(int trail) {
    rj::Prefs().SetInt(SettingsSave::PARTICLE_EFFECT_SELECTION, trail);
    Load([&](rj::Scene& s) {
      s.CreateObject("Settings").AddComponent<GameSettingsManager>().settings = Trails();
      s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      rj::GameObject& vehicle = s.CreateObject("Vehicle");
      // The vehicle is turned so that a trail which merely inherited its parent's rotation would
      // fail the later check for an identity world rotation.
      vehicle.transform().SetRotation(rj::Quaternion::Euler(0, 90, 0));
      for (float x : {-1.0f, 1.0f}) {
        rj::GameObject& point = s.CreateObject("Spawn", &vehicle.transform());
        point.transform().SetLocalPosition({x, 0, -1});
        points.push_back(&point.AddComponent<ParticleSpawnPoint>());
      }
      // The car component sits on a sibling of the spawn points, so a search below Body alone
      // would not find them.
      rj::GameObject& body = s.CreateObject("Body", &vehicle.transform());
      car = &body.AddComponent<Car>();
      own = &s.CreateObject("OwnBoost", &body.transform()).AddComponent<rj::ParticleSystem>();
      car->boostParticles = {rj::MakeHandle(own)};
    });
  }
};

TEST_F(TrailTest, TrailZeroKeepsTheSoapboxesOwnParticles) {
  LoadTrail(0);
  ASSERT_EQ(car->boostParticles.size(), 1u);
  EXPECT_EQ(car->boostParticles[0].Get(), own);
}

TEST_F(TrailTest, ChosenTrailIsAttachedAtEverySpawnPoint) {
  LoadTrail(1);
  // One particle system and one trail renderer per spawn point; the car's single original entry is
  // gone from the list.
  ASSERT_EQ(car->boostParticles.size(), 2u);
  ASSERT_EQ(car->boostTrails.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    rj::ParticleSystem* ps = car->boostParticles[i].Get();
    EXPECT_EQ(ps->transform().parent(), &points[i]->transform());
    EXPECT_EQ(ps->transform().localPosition(), rj::Vector3::zero());
    EXPECT_EQ(ps->transform().rotation(), rj::Quaternion::identity());
    // Attached trails wait silently until the boost is activated.
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(car->boostTrails[i]->enabled());
  }
  car->ActivateBoostParticles();
  EXPECT_TRUE(car->boostParticles[0]->isEmitting());
  // The original particle system still exists but is no longer in the car's list, so the boost
  // does not start it.
  EXPECT_FALSE(own->isEmitting());
}

TEST_F(TrailTest, TrailBeyondTheListOrAnEmptyEntryLeavesNoBoostParticles) {
  for (int trail : {2, 3}) {
    SCOPED_TRACE(trail);
    rj::Engine::Instance().Reset();
    // LoadTrail appends its spawn points, so the pointers from the previous pass must go first.
    points.clear();
    LoadTrail(trail);
    // The car's own particles are dropped even though the choice supplies nothing to replace them.
    EXPECT_TRUE(car->boostParticles.empty());
    EXPECT_TRUE(car->boostTrails.empty());
    car->ActivateBoostParticles();  // nothing to play, nothing breaks
    EXPECT_FALSE(own->isEmitting());
  }
}

}  // namespace
