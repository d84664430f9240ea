#include "round/follow_player.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "round/car_selector.h"

namespace {

using FollowPlayerTest = display_test::DisplayTest;

// Stands in for the camera rig, which reads positions after the per-frame work.
class Mover : public rj::Component {
 public:
  rj::GameObject* vehicle = nullptr;
  void Update() override { vehicle->transform().Translate({1, 2, 10}, rj::Space::World); }
};

TEST_F(FollowPlayerTest, KeepsItsObjectLevelWithTheVehicleAlongZAfterItMoved) {
  rj::GameObject* follower = nullptr;
  rj::GameObject* vehicle = nullptr;
  Load([&](rj::Scene& s) {
    vehicle = &s.CreateObject("Vehicle");
    vehicle->transform().SetPosition({0, 1, 50});
    s.CreateObject("CarSelector").AddComponent<CarSelector>().cars = {vehicle->handle()};
    follower = &s.CreateObject("Follower");
    follower->transform().SetPosition({3, 4, 0});
    follower->AddComponent<FollowPlayer>();
    // Created after the follower, so its Update runs after the follower's would.
    s.CreateObject("Mover").AddComponent<Mover>().vehicle = vehicle;
  });
  // The vehicle moved in this frame's Update; the follower caught up after it.
  EXPECT_EQ(follower->transform().position(), (rj::Vector3{3, 4, 60}));
  Step();
  EXPECT_EQ(follower->transform().position(), (rj::Vector3{3, 4, 70}));
}

}  // namespace
