// The physics components in a running engine: bodies following the simulation, contact
// messages and their receivers, exits when a collider leaves, compound bodies and ray casts.

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace rj {
namespace {

using testing::ContactRecorder;
using testing::CountOf;
using testing::Messages;
using testing::PhysicsScene;

using Components = PhysicsScene;

TEST_F(Components, BodyFallsUnderWorldGravityAndWritesItsTransform) {
  Physics::SetGravity({0, -60, 0});
  GameObject& ball = Ball("Ball", {0, 100, 0});
  Steps(50);
  // 50 steps of 0.02 s: v = −60, drop = 60·0.02²·50·51/2 = 30.6.
  EXPECT_NEAR(ball.transform().position().y, 100.0f - 30.6f, 1e-3f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, -60.0f, 1e-3f);
  // Moving the transform from code teleports the body and keeps its velocity.
  ball.transform().SetPosition({5, 200, 0});
  Steps(1);
  EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(ball.transform().position().y, 200.0f - 61.2f * 0.02f, 1e-3f);
}

TEST_F(Components, GravityAndQuerySettingsReturnToDefaultsOnEngineReset) {
  Physics::SetGravity({0, -60, 0});
  Physics::SetQueriesHitTriggers(false);
  Engine::Instance().Reset();
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  EXPECT_TRUE(Physics::queriesHitTriggers());
}

TEST_F(Components, TriggerEnterAndExitOnceForABodyPassingThrough) {
  Physics::SetGravity({0, 0, 0});
  GameObject& zone = Make("Zone");
  zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  zone.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
  // Disabled behaviours still get the messages.
  zone.AddComponent<ContactRecorder>().SetEnabled(false);
  GameObject& ball = Ball("Ball", {-5, 0, 0}, 0.25f);
  ball.AddComponent<ContactRecorder>();
  ball.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Steps(100);
  EXPECT_EQ(CountOf("Zone:TriggerEnter:Ball"), 1);
  EXPECT_EQ(CountOf("Zone:TriggerExit:Ball"), 1);
  EXPECT_EQ(CountOf("Ball:TriggerEnter:Zone"), 1);
  EXPECT_EQ(CountOf("Ball:TriggerExit:Zone"), 1);
  EXPECT_EQ(CountOf("Ball:TriggerStay:Zone"), CountOf("Zone:TriggerStay:Ball"));
  EXPECT_GT(CountOf("Ball:TriggerStay:Zone"), 20);
  // Order: the zone's enter before the ball's, all enters before any exit.
  ASSERT_GE(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Zone:TriggerEnter:Ball");
  EXPECT_EQ(Messages()[1], "Ball:TriggerEnter:Zone");
  EXPECT_EQ(Messages().back(), "Ball:TriggerExit:Zone");
}

TEST_F(Components, LeavingTheSimulationWhileOverlappingSendsExitToBothSides) {
  // A deliberate rule (other engines stay silent here): disabling, deactivating or destroying a
  // collider that overlaps sends the exits at once; coming back while overlapping enters again.
  enum class How { DisableCollider, DeactivateObject, DestroyObject };
  for (How how : {How::DisableCollider, How::DeactivateObject, How::DestroyObject}) {
    Engine::Instance().Reset();
    Messages().clear();
    Physics::SetGravity({0, 0, 0});
    GameObject& zone = Make("Zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.AddComponent<ContactRecorder>();
    GameObject& ball = Ball("Ball", {0, 0, 0}, 0.25f);
    ball.AddComponent<ContactRecorder>();
    Steps(2);
    ASSERT_EQ(CountOf("Zone:TriggerEnter:Ball"), 1);
    Messages().clear();
    switch (how) {
      case How::DisableCollider: zone.GetComponent<BoxCollider>()->SetEnabled(false); break;
      case How::DeactivateObject: zone.SetActive(false); break;
      case How::DestroyObject: Destroy(zone); break;
    }
    if (how == How::DestroyObject) Steps(1);  // removal happens at the end of the frame
    SCOPED_TRACE(int(how));
    EXPECT_EQ(CountOf("Zone:TriggerExit:Ball"), 1);
    EXPECT_EQ(CountOf("Ball:TriggerExit:Zone"), 1);
    Steps(3);
    EXPECT_EQ(CountOf("Ball:TriggerExit:Zone"), 1);
    EXPECT_EQ(CountOf("Ball:TriggerStay:Zone"), how == How::DestroyObject ? 1 : 0);  // the frame before removal
    if (how == How::DisableCollider) {
      zone.GetComponent<BoxCollider>()->SetEnabled(true);
      Steps(1);
      EXPECT_EQ(CountOf("Ball:TriggerEnter:Zone"), 1);
    } else if (how == How::DeactivateObject) {
      zone.SetActive(true);
      Steps(1);
      EXPECT_EQ(CountOf("Zone:TriggerEnter:Ball"), 1);
    }
  }
}

TEST_F(Components, CollisionCarriesTheOtherSideAndContactsFacingTheReceiver) {
  Physics::SetGravity({0, -9.81f, 0});
  GameObject& ground = Ground();
  ground.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", {0, 0.6f, 0});
  auto& ballLog = ball.AddComponent<ContactRecorder>();
  ball.GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
  Steps(2);
  ASSERT_EQ(CountOf("Ball:CollisionEnter:Ground"), 1);
  ASSERT_EQ(CountOf("Ground:CollisionEnter:Ball"), 1);
  EXPECT_EQ(ballLog.last.collider(), ground.GetComponent<BoxCollider>());
  EXPECT_EQ(ballLog.last.rigidbody(), nullptr);
  EXPECT_TRUE(ballLog.last.gameObject()->CompareTag("Ground"));
  ASSERT_FALSE(ballLog.lastContacts.empty());
  EXPECT_NEAR(ballLog.lastContacts[0].normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(ballLog.lastContacts[0].thisCollider, ball.GetComponent<SphereCollider>());
  // Other minus this, before the impact step: the ground is still, the ball fell at 5.2 m/s.
  EXPECT_NEAR(ballLog.last.relativeVelocity().y, 5.0f + 9.81f * 0.02f, 1e-3f);
  auto* groundLog = ground.GetComponent<ContactRecorder>();
  EXPECT_EQ(groundLog->last.rigidbody(), ball.GetComponent<Rigidbody>());
  EXPECT_NEAR(groundLog->lastContacts[0].normal.y, -1.0f, 1e-3f);
  Steps(10);
  EXPECT_GE(CountOf("Ball:CollisionStay:Ground"), 5);
  ball.transform().SetPosition({0, 10, 0});
  Steps(1);
  EXPECT_EQ(CountOf("Ball:CollisionExit:Ground"), 1);
  EXPECT_TRUE(ballLog.last.contacts().empty());
}

TEST_F(Components, ChildColliderIsPartOfTheBodyAndMessagesReachTheBodysObject) {
  // The vehicle pattern: Rigidbody and scripts on the root, the box on a child.
  Physics::SetGravity({0, -9.81f, 0});
  Ground();
  GameObject& car = Make("Car", {0, 2, 0});
  car.AddComponent<ContactRecorder>();
  GameObject& body = Make("Body", {0, 2, 0}, &car.transform());
  body.AddComponent<BoxCollider>().SetSize({2, 1, 4});
  car.AddComponent<Rigidbody>().SetMass(100);
  Steps(60);
  EXPECT_EQ(CountOf("Car:CollisionEnter:Ground"), 1);
  EXPECT_EQ(body.GetComponent<BoxCollider>()->attachedRigidbody(), car.GetComponent<Rigidbody>());
  // The child box rests on the ground: the root's pose is 0.5 above the ground.
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(car.transform().position().y, 0.5f, 0.02f);
  // Without its Rigidbody the box turns static where it lies.
  DestroyImmediate(*car.GetComponent<Rigidbody>());
  EXPECT_EQ(body.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), &body);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
}

TEST_F(Components, KinematicChildRidesAlongAndDropsWhenReleased) {
  // A kinematic prop under a moving body follows it; made dynamic with a velocity it flies.
  Physics::SetGravity({0, 0, 0});
  GameObject& car = Ball("Car", {0, 0, 0});
  car.GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  GameObject& prop = Make("Prop", {0, 2, 0}, &car.transform());
  prop.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
  auto& propBody = prop.AddComponent<Rigidbody>();
  propBody.SetIsKinematic(true);
  Steps(10);
  EXPECT_NEAR(prop.transform().position().z, car.transform().position().z, 1e-4f);
  EXPECT_NEAR(propBody.position().z, car.transform().position().z - 0.2f, 1e-4f);  // one step behind
  propBody.SetIsKinematic(false);
  propBody.SetVelocity(car.GetComponent<Rigidbody>()->velocity() * 0.9f);
  Steps(10);
  EXPECT_NEAR(propBody.velocity().z, 9.0f, 1e-4f);
  // Teleported to its transform once, then 1 m/s slower than the car for 0.2 s.
  EXPECT_NEAR(prop.transform().position().z, car.transform().position().z - 0.2f, 1e-3f);
}

TEST_F(Components, RaycastReportsTheColliderAndFiltersLayersAndTriggers) {
  Ground();
  GameObject& zone = Make("Zone", {0, 5, 0});
  zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  GameObject& ghost = Make("Ghost", {0, 10, 0});
  ghost.AddComponent<BoxCollider>();
  ghost.SetLayer(Physics::IgnoreRaycastLayer);
  GameObject& crate = Ball("Crate", {0, 0.5f, 3});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), &zone);  // triggers hit by default, Ignore Raycast skipped
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject(), &ghost);
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_TRUE(hit.gameObject()->CompareTag("Ground"));
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_TRUE(Physics::Raycast({0, 20, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, crate.GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform(), &crate.transform());
  EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 5.0f));
  // Whether anything is hit, under the same filters.
  EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 30.0f));
  EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 30.0f, 1u << Physics::IgnoreRaycastLayer));
  EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 30.0f, 1u << 8));
}

TEST_F(Components, ScaleAndCentreShapeTheCollider) {
  GameObject& box = Make("Box", {0, 0, 0});
  box.transform().SetLocalScale({2, 4, 2});
  auto& collider = box.AddComponent<BoxCollider>();
  collider.SetCenter({0, 1, 0});  // 4 m up after scaling
  Steps(1);
  RaycastHit hit;
  // Size 1 × scale 4 = 4 m tall around y = 4: the top is at 6.
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);
  box.transform().SetLocalScale({2, 2, 2});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
  collider.SetSize({1, 3, 1});
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
}

TEST_F(Components, MeshColliderRampTurnsARayWithItsSlope) {
  GameObject& ramp = Make("Ramp");
  auto& mesh = ramp.AddComponent<MeshCollider>();
  mesh.SetSharedMesh(std::make_shared<MeshData>(MakeRampWedge(4, 10, 5)));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.normal.y, 0.8944f, 2e-3f);
  EXPECT_NEAR(hit.normal.z, -0.4472f, 2e-3f);
  EXPECT_EQ(hit.collider, &mesh);
}

TEST_F(Components, ChildColliderOfAMovingBodyFollowsChangesBelowAndScaleAbove) {
  // The body moves every step, so its child's world pose changes every step; a change of the
  // child's place on the body, or of a scale up its chain, must still reach the collider.
  struct Case {
    const char* change;
    float top;  // the box's top after the change (1 m box, centred on the body)
  };
  const Case cases[] = {{"none", 0.5f}, {"box moved up", 1.5f}, {"middle scaled", 1.0f}, {"body scaled", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Engine::Instance().Reset();
    Physics::SetGravity({0, 0, 0});
    GameObject& car = Make("Car");
    GameObject& middle = Make("Middle", {}, &car.transform());
    GameObject& box = Make("Box", {}, &middle.transform());
    box.AddComponent<BoxCollider>();
    car.AddComponent<Rigidbody>().SetVelocity({0, 0, 10});
    Steps(5);
    const std::string change = c.change;
    if (change == "box moved up") box.transform().SetLocalPosition({0, 1, 0});
    if (change == "middle scaled") middle.transform().SetLocalScale({2, 2, 2});
    if (change == "body scaled") car.transform().SetLocalScale({2, 2, 2});
    Steps(1);
    const float z = car.transform().position().z;
    EXPECT_NEAR(z, 1.2f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, z}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &box);
    EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
  }
}

TEST_F(Components, LayerOrPoseChangedAfterQuietStepsReachesTheCollider) {
  // Steps in which nothing moves take nothing in; the first change after them still counts.
  GameObject& box = Make("Box");
  box.AddComponent<BoxCollider>();
  Steps(3);
  box.SetLayer(Physics::IgnoreRaycastLayer);
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 100.0f));
  box.SetLayer(0);
  Steps(2);
  box.transform().SetPosition({0, 2, 0});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

}  // namespace
}  // namespace rj
