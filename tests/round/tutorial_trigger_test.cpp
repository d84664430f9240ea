/*
 * Sends two moving balls through a tutorial trigger zone and checks that only the first entry sets
 * the tutorial state. The scene holds a tutorial manager with one hint layer and a trigger box
 * that spans z from -1 to 1. Once the state has been moved on to FLYING, frames run and the
 * physics delivers the two entries in turn.
 */
#include "round/tutorial_trigger.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

using TutorialTriggerTest = display_test::DisplayTest;
using State = TutorialManager::TutorialState;

// Without gravity and at a fixed 10 units per second, arrival depends on the start alone: from z =
// -3 the front edge at -2.75 needs 1.75 / 10 = 0.175 s.
rj::GameObject& Ball(rj::Scene& s, const char* name, float z) {
  rj::GameObject& ball = s.CreateObject(name);
  ball.transform().SetPosition({0, 0, z});
  ball.AddComponent<rj::SphereCollider>().SetRadius(0.25f);
  rj::Rigidbody& body = ball.AddComponent<rj::Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 10});
  return ball;
}

TEST_F(TutorialTriggerTest, FiresOnceForTheFirstColliderThatEnters) {
  StoreRoundsPlayed(0);
  TutorialManager* tutorial = nullptr;
  TutorialTrigger* trigger = nullptr;
  rj::GameObject* hint = nullptr;
  Load([&](rj::Scene& s) {
    s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
    tutorial = &s.CreateObject("Tutorial").AddComponent<TutorialManager>();
    hint = &s.CreateObject("OutOfFuelHint");
    tutorial->outOfFuelLayer = {hint->handle()};
    rj::GameObject& zone = s.CreateObject("Zone");
    rj::BoxCollider& box = zone.AddComponent<rj::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({4, 4, 2});
    trigger = &zone.AddComponent<TutorialTrigger>();
    trigger->state = State::OUT_OF_FUEL;
    // The first ball reaches the zone after about 0.2 s, the second after about 1.9 s.
    Ball(s, "First", -3.0f);
    Ball(s, "Second", -20.0f);
  });
  tutorial->SetState(State::END_RAMP);
  tutorial->SetState(State::FLYING);
  EXPECT_FALSE(trigger->isUsed);

  Frames(15);  // 0.5 s
  EXPECT_TRUE(trigger->isUsed);
  EXPECT_EQ(tutorial->State(), State::OUT_OF_FUEL);
  EXPECT_TRUE(hint->activeSelf());
  // These frames end at 1.5 s, before the second ball arrives, so its entry falls within the 45
  // frames that follow.
  Frames(30);  // the hint has closed by itself
  EXPECT_FALSE(hint->activeSelf());
  // A second entry would write OUT_OF_FUEL again and reopen the hint.
  Frames(45);
  EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
