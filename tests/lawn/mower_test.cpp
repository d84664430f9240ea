/*
 * Steers a bare mower with simulated pointer input and follows a gesture from its reading as tap
 * or swipe to velocity, model turn, fever, and contact with pickups and props. The input tests
 * switch the mower off and let a probe call ProcessInput in its place, recording one direction per
 * frame. The driving tests leave the mower on and read its rigidbody and model. Scenes are loaded
 * anew for each test and each table row, so nothing carries over, and lawn points into the scene
 * loaded last. A frame lasts 1/30 s, which turns the frame counts into times: 12 frames are 0.4 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lawn/blade_control.h"
#include "lawn/boost.h"
#include "lawn/destroy_on_touch.h"
#include "lawn/lawn_control.h"
#include "lawn_fixture.h"
#include "mower_scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {

using lawn_test::LawnTest;
using Dir = LawnControl::MoveDirection;

// Reads the mower's input every frame in its place (the mower itself is switched off).
class InputProbe : public rj::Component {
 public:
  rj::Handle<LawnControl> lawn;
  std::vector<Dir> seen;
  // ProcessInput moves the swipe reference as it reads, so a second reader in the same frame would
  // disturb the counts; this is why the mower is disabled.
  void Update() override { seen.push_back(lawn->ProcessInput()); }
  int Count(Dir d) const { return static_cast<int>(std::count(seen.begin(), seen.end(), d)); }
};

class MowerTest : public LawnTest {
 protected:
  LawnControl* lawn = nullptr;
  InputProbe* probe = nullptr;

  // Loads a disabled mower and a probe that reads it.
  void LoadProbe() {
    Load([this](rj::Scene& s) {
      lawn = &lawn_test::AddMower(s, {0, 0.5f, 0});
      lawn->SetEnabled(false);
      probe = &s.CreateObject("Probe").AddComponent<InputProbe>();
      probe->lawn = rj::MakeHandle(lawn);
    });
    // Load has already run a frame, and the probe may have recorded it. After clearing, seen[0]
    // belongs to the first frame a test runs itself.
    probe->seen.clear();
  }
  void LoadMower(float heading = 0.0f) {
    Load([this, heading](rj::Scene& s) { lawn = &lawn_test::AddMower(s, {0, 0.5f, 0}, heading); });
  }
  rj::Vector3 Velocity() const { return lawn->GetComponent<rj::Rigidbody>()->velocity(); }
};

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(rj::Vector3 a, rj::Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---- Input --------------------------------------------------------------------------------

TEST_F(MowerTest, OnlyAQuickShortPressIsATap) {
  struct Row {
    int holdFrames;
    float move;
    int taps, swipes;
    const char* why;
  } rows[] = {
      {4, 10, 1, 0, "0.1 s and 10 px: a quick tap"},
      {4, 29, 1, 0, "just under the swipe distance still taps"},
      {12, 10, 0, 0, "0.37 s is too slow for a tap and too short for a swipe"},
      // The swipe moves the reference 3 px after the finger, so the release is
      // 27 px from it and counts as a tap too (which changes nothing).
      {4, 30, 1, 1, "30 px is a swipe"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    LoadProbe();
    rj::InputSource::PointerDown(0, {200, 300});
    Frames(1);
    rj::InputSource::PointerMove({200 + r.move, 300});
    // One frame has already passed since the press, so the pointer is held for holdFrames frames
    // in total.
    Frames(r.holdFrames - 1);
    rj::InputSource::PointerUp(0, {200 + r.move, 300});
    Frames(2);
    EXPECT_EQ(probe->Count(Dir::QUICK_TAP), r.taps);
    // Swipes are whatever is neither NONE nor a tap, so a swipe in a wrong direction counts here
    // as well; directions have their own test.
    EXPECT_EQ(static_cast<int>(probe->seen.size()) - probe->Count(Dir::NONE) - probe->Count(Dir::QUICK_TAP),
              r.swipes);
  }
}

// The (-25, -25) row also shows that the distance is measured along the diagonal: neither axis
// reaches 30 px, but the length is about 35 px.
TEST_F(MowerTest, SwipeDirectionFollowsTheLongerAxis) {
  struct Row {
    rj::Vector2 delta;
    Dir expected;
  } rows[] = {
      {{0, 40}, Dir::UP},    {{0, -40}, Dir::DOWN},  {{-40, 10}, Dir::LEFT},
      {{35, -20}, Dir::RIGHT}, {{30, 30}, Dir::UP},  {{-25, -25}, Dir::DOWN},  // ties go to the vertical
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.delta.x << "," << r.delta.y);
    LoadProbe();
    Swipe({300, 300}, r.delta);
    ASSERT_GE(probe->seen.size(), 2u);
    EXPECT_EQ(probe->seen[1], r.expected);  // the frame the pointer moved
    // Lifting the pointer ends the gesture, so the next press starts from a reference of its own.
    EXPECT_FALSE(lawn->IsMoveStarted);
  }
}

TEST_F(MowerTest, LongDragKeepsSwipingAsTheReferenceCreepsAfterTheFinger) {
  LoadProbe();
  rj::InputSource::PointerDown(0, {100, 500});
  Frames(1);
  rj::InputSource::PointerMove({200, 500});
  Frames(40);
  // 100 px away, the reference creeps 3 px a frame until it is within 30 px:
  // 24 further swipes (100, 97, ... 31 px), then none.
  EXPECT_EQ(probe->Count(Dir::RIGHT), 24);
  // 41 readings are one for the press frame and 40 after the move. The press frame and the last 16
  // frames give NONE.
  EXPECT_EQ(probe->Count(Dir::NONE), 41 - 24);
  // 24 steps of 3 px bring the reference from 100 to 172, which is 28 px from the finger and so
  // below the swipe distance.
  EXPECT_NEAR(lawn->startMouseInput.x, 100 + 24 * 3.0f, 1e-3f);
  // The pointer is still down, so the gesture stays open although it no longer yields swipes.
  EXPECT_TRUE(lawn->IsMoveStarted);
}

// ---- Driving ------------------------------------------------------------------------------

TEST_F(MowerTest, SwipeDrivesAlongTheMowersOwnAxesAndTurnsTheModel) {
  // The mower is turned by 90 degrees, so its own +z is the world's +x.
  struct Row {
    rj::Vector2 delta;
    rj::Vector3 velocity;
    // Degrees added to the mower's heading. The model travels with its own -x side in front: a
    // swipe up turns it by 90, which points -x along the mower's +z and leaves the blades, offset
    // along z, at the two sides.
    float turn;
  } rows[] = {
      {{0, 50}, {10, 0, 0}, 90},
      {{0, -50}, {-10, 0, 0}, 270},
      {{50, 0}, {0, 0, -10}, 180},
      {{-50, 0}, {0, 0, 10}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.turn);
    LoadMower(90.0f);
    // Lies at least 45 degrees from each row's target, so even the row with turn 0 has a visible
    // turn to make.
    lawn->targetRotation = rj::Quaternion::Euler(0, 45, 0);  // held there until the first swipe
    Swipe({300, 300}, r.delta);
    ExpectNear(Velocity(), r.velocity);
    const rj::Quaternion target = rj::Quaternion::Euler(0, 90 + r.turn, 0);
    // Measured right after the swipe, before the long wait, because it must catch the model while
    // it is still turning.
    const float before = rj::Quaternion::Angle(lawn->mesh->transform().rotation(), target);
    Seconds(1.2);
    EXPECT_LT(rj::Quaternion::Angle(lawn->mesh->transform().rotation(), target), 0.5f);
    EXPECT_GT(before, 30.0f);  // it turns smoothly, not at once
    ExpectNear(Velocity(), r.velocity);  // kept until the next swipe
  }
}

TEST_F(MowerTest, FeverSpeedsUpTheNextSwipeAndFoldsTheBladesOutForItsLength) {
  LoadMower();
  BladeControl& right = *lawn->rightBlade;
  rj::GameObject& rightBlade = *right.blade;
  const rj::Vector3 out = right.finalPosition;
  // The folded position is 2 units back along z from the unfolded one, which is the path the blade
  // slides.
  ExpectNear(right.startPosition, out + rj::Vector3{0, 0, -2});
  EXPECT_FALSE(rightBlade.activeSelf());  // hidden until a fever

  lawn->StartPowerUp();
  EXPECT_TRUE(lawn->IsFever());
  EXPECT_TRUE(rightBlade.activeSelf());
  Frames(12);  // 0.4 s: half way out
  ExpectNear(right.transform().localPosition(), out + rj::Vector3{0, 0, -1}, 0.1f);
  // A swipe during the fever gives 15 instead of 10, with the mower facing along +z.
  Swipe({300, 300}, {0, 60});
  ExpectNear(Velocity(), {0, 0, 15});

  // 0.4 s of waiting, 0.1 s for the swipe's three frames and 4.7 s make 5.2 s, just past the end
  // of the fever, while the blades need longer to fold in.
  Seconds(4.7);  // the fever ends at 5 s
  EXPECT_FALSE(lawn->IsFever());
  EXPECT_FALSE(right.isShowing);
  EXPECT_TRUE(rightBlade.activeSelf());  // still sliding back
  // Now 1.1 s after the fever's end, so the slide back is over and the blade object may be hidden.
  Seconds(0.9);  // back within 0.8 s however long it was out
  EXPECT_FALSE(rightBlade.activeSelf());
  EXPECT_FALSE(lawn->leftBlade->blade->activeSelf());
  Swipe({300, 300}, {0, 60});
  ExpectNear(Velocity(), {0, 0, 10});
}

TEST_F(MowerTest, ResetPositionReturnsToTheStartAndEndsTheFever) {
  LoadMower();
  Swipe({300, 300}, {60, 0});
  lawn->StartPowerUp();
  // About 0.67 s, so the reset interrupts a running fever.
  Frames(20);
  lawn->ResetPosition();
  ExpectNear(lawn->transform().position(), {0, 0.5f, 0});
  EXPECT_FALSE(lawn->IsFever());
  // Taken after the reset; if the old turn target were still followed, the model would move away
  // from it in the next two frames.
  const rj::Quaternion held = lawn->mesh->transform().rotation();
  Frames(2);
  // Checked after frames have run, whereas IsFever is already false right after the reset.
  EXPECT_FALSE(lawn->rightBlade->isShowing);
  EXPECT_LT(rj::Quaternion::Angle(lawn->mesh->transform().rotation(), held), 0.01f);  // the turn stopped where it was
}

// ---- Pickup and props -----------------------------------------------------------------------

TEST_F(MowerTest, DrivingIntoThePickupStartsAFeverAndTakesThePickup) {
  rj::GameObject* pickup = nullptr;
  Load([&](rj::Scene& s) {
    lawn = &lawn_test::AddMower(s, {0, 0.5f, 0});
    pickup = &s.CreateObject("Boost");
    pickup->transform().SetPosition({0, 0.5f, 20});
    // Kinematic, so forces and contacts do not move the pickup; as a trigger it also does not stop
    // the mower.
    pickup->AddComponent<rj::Rigidbody>().SetIsKinematic(true);
    pickup->AddComponent<rj::SphereCollider>().SetIsTrigger(true);
    pickup->AddComponent<Boost>();
  });
  // It was built at z = 20, out of reach in this short drive, so the test passes only if the
  // collider follows the transform to its new place.
  pickup->transform().SetPosition({0, 0.5f, 4});  // placed by code, as a yard does
  Swipe({300, 300}, {0, 60});
  Seconds(0.5);
  EXPECT_TRUE(lawn->IsFever());
  // The pickup is switched off, not destroyed, so the pointer is still valid and the object can be
  // shown again.
  EXPECT_FALSE(pickup->activeSelf());
}

TEST_F(MowerTest, PropsBreakOnTouchUnlessTheyWaitForAFever) {
  struct Row {
    bool onlyOnFever, fever, breaks;
  } rows[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "onlyOnFever " << r.onlyOnFever << ", fever " << r.fever);
    rj::GameObject* prop = nullptr;
    rj::GameObject* garden = nullptr;
    // A new scene per row also removes the shards of the row before, which the search by name
    // would otherwise find.
    Load([&](rj::Scene& s) {
      lawn = &lawn_test::AddMower(s, {0, 0.5f, 0});
      garden = &s.CreateObject("Garden");
      garden->transform().SetPosition({0, 0, 1});
      prop = &s.CreateObject("Gnome", &garden->transform());
      // Local z = 3 under a garden at z = 1 is world z = 4, so mixing up local and world placement
      // would show in the checks below.
      prop->transform().SetLocalPosition({0, 0.5f, 3});
      prop->transform().SetLocalRotation(rj::Quaternion::Euler(0, 30, 0));
      prop->transform().SetLocalScale({2, 2, 2});
      prop->AddComponent<rj::BoxCollider>().SetIsTrigger(true);
      auto& breakable = prop->AddComponent<DestroyOnTouch>();
      breakable.onlyOnFever = r.onlyOnFever;
      breakable.destroyedObject.name = "Shards";
      breakable.destroyedObject.build = [](rj::GameObject&) {};
    });
    // The fever only unlocks the breaking here; the speed is set directly below and is the same
    // for all rows.
    if (r.fever) lawn->StartPowerUp();
    // Taken while the prop exists; once it breaks, the plain pointer is dangling and only the
    // handle can tell that it is gone.
    const rj::Handle<rj::GameObject> handle = prop->handle();
    lawn->GetComponent<rj::Rigidbody>()->SetVelocity({0, 0, 10});
    // At 10 units a second the mower covers about 6 units, enough to reach the prop 4 units ahead.
    Seconds(0.6);
    EXPECT_EQ(static_cast<bool>(handle), !r.breaks);
    rj::GameObject* shards = rj::FindGameObject("Shards(Clone)");
    ASSERT_EQ(shards != nullptr, r.breaks);
    if (!shards) continue;
    // The replacement takes over the prop's parent and its local position, turn and scale. The
    // values are all different from the defaults, so one that was not copied would be noticed.
    EXPECT_EQ(shards->transform().parent(), &garden->transform());
    ExpectNear(shards->transform().localPosition(), {0, 0.5f, 3});
    ExpectNear(shards->transform().localScale(), {2, 2, 2});
    EXPECT_LT(rj::Quaternion::Angle(shards->transform().localRotation(), rj::Quaternion::Euler(0, 30, 0)), 0.01f);
  }
}

}  // namespace
