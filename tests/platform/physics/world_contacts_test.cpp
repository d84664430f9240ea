// Pair notifications: which pairs report, enter/stay/exit timing, and pairs ended by a
// collider leaving the simulation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "world_fixture.h"

namespace rj {
namespace {

using testing::Box;
using testing::Sphere;
using testing::WorldFixture;
using T = ContactEventType;

enum class Kind { Static, Kinematic, Dynamic };

struct Side {
  Kind kind;
  bool trigger;
};

// Makes an overlapping collider of the given kind near the origin.
ColliderId Make(WorldFixture& f, Side s, Vector3 at) {
  BodyId body;
  if (s.kind != Kind::Static) body = f.Body(at, 1.0f, s.kind == Kind::Kinematic);
  return f.Collider(Box({0.5f, 0.5f, 0.5f}), s.kind == Kind::Static ? at : Vector3{}, body, s.trigger);
}

TEST(WorldContacts, PairRulesDecideWhichPairsReport) {
  // One row per pair kind: what the first step of an overlap reports.
  struct Row {
    Side a, b;
    int collisionEnters, triggerEnters;
    const char* why;
  };
  const Row rows[] = {
      {{Kind::Static, false}, {Kind::Static, false}, 0, 0, "static-static never meet"},
      {{Kind::Static, false}, {Kind::Kinematic, false}, 0, 0, "no dynamic side"},
      {{Kind::Kinematic, false}, {Kind::Kinematic, false}, 0, 0, "no dynamic side"},
      {{Kind::Static, false}, {Kind::Dynamic, false}, 1, 0, "dynamic body touches"},
      {{Kind::Kinematic, false}, {Kind::Dynamic, false}, 1, 0, "dynamic body touches"},
      {{Kind::Dynamic, false}, {Kind::Dynamic, false}, 1, 0, "two dynamic bodies"},
      {{Kind::Static, true}, {Kind::Static, false}, 0, 0, "static trigger, no body"},
      {{Kind::Static, true}, {Kind::Static, true}, 0, 0, "static triggers, no body"},
      {{Kind::Static, true}, {Kind::Kinematic, false}, 0, 1, "kinematic body enters a trigger"},
      {{Kind::Static, true}, {Kind::Dynamic, false}, 0, 1, "dynamic body enters a trigger"},
      {{Kind::Kinematic, true}, {Kind::Static, false}, 0, 1, "trigger on a kinematic body"},
      {{Kind::Kinematic, true}, {Kind::Kinematic, true}, 0, 1, "two body triggers"},
  };
  for (const Row& r : rows) {
    WorldFixture f({0, 0, 0});
    Make(f, r.a, {0, 0, 0});
    Make(f, r.b, {0.5f, 0.2f, 0});
    f.Step();
    SCOPED_TRACE(r.why);
    EXPECT_EQ(f.Count(T::CollisionEnter), r.collisionEnters);
    EXPECT_EQ(f.Count(T::TriggerEnter), r.triggerEnters);
  }
}

TEST(WorldContacts, BodyPassingThroughATriggerEntersAndExitsOnce) {
  WorldFixture f({0, 0, 0});
  const ColliderId zone = f.Collider(Box({1, 1, 1}), {}, {}, true);
  const BodyId ball = f.Ball({-5, 0, 0}, 0.25f);
  f.world.SetVelocity(ball, {5, 0, 0});
  f.Simulate(2.0f);
  ASSERT_EQ(f.Count(T::TriggerEnter), 1);
  ASSERT_EQ(f.Count(T::TriggerExit), 1);
  const auto enter = std::find_if(f.events.begin(), f.events.end(), [](auto& e) { return e.type == T::TriggerEnter; });
  const auto exit = std::find_if(f.events.begin(), f.events.end(), [](auto& e) { return e.type == T::TriggerExit; });
  // Overlap begins at x = −1.25 (t = 0.75 s, step 38) and ends at x = 1.25 (t = 1.25 s, step 63).
  EXPECT_NEAR(enter->step, 38, 1);
  EXPECT_NEAR(exit->step, 63, 1);
  // One stay per step in between, and the trigger does not slow the ball.
  EXPECT_EQ(f.Count(T::TriggerStay), exit->step - enter->step - 1);
  EXPECT_FLOAT_EQ(f.world.Velocity(ball).x, 5.0f);
  EXPECT_EQ(enter->a, zone);
  EXPECT_EQ(f.Count(T::CollisionEnter), 0);
}

TEST(WorldContacts, DisablingOrDestroyingAnOverlappingColliderEndsItsPairs) {
  // Our rule: leaving the simulation while overlapping reports the exit at once (to the
  // caller) and never again from the step; coming back while overlapping enters again.
  for (bool destroy : {false, true}) {
    WorldFixture f({0, 0, 0});
    const ColliderId zone = f.Collider(Box({1, 1, 1}), {}, {}, true);
    f.Ball({0, 0, 0}, 0.25f);
    f.Step();
    ASSERT_EQ(f.Count(T::TriggerEnter), 1);
    std::vector<ContactEvent> ended;
    if (destroy) f.world.DestroyCollider(zone, &ended);
    else f.world.SetColliderEnabled(zone, false, &ended);
    SCOPED_TRACE(destroy);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].type, T::TriggerExit);
    EXPECT_EQ(ended[0].a, zone);
    f.Simulate(0.1f);
    EXPECT_EQ(f.Count(T::TriggerExit), 0);
    EXPECT_EQ(f.Count(T::TriggerStay), 0);
    if (!destroy) {
      f.world.SetColliderEnabled(zone, true);
      f.Step();
      EXPECT_EQ(f.Count(T::TriggerEnter), 2);
    }
  }
}

TEST(WorldContacts, SleepingBodyInATriggerStaysUntilEitherChanges) {
  // A trigger's pair is tested again only when a pose or shape changed: every way of changing
  // one without waking the body must still end the overlap. Each change leaves the ball 3 cm
  // off the box's edge, where their bounds still overlap.
  struct Row {
    const char* change;
    void (*apply)(WorldFixture&, ColliderId zone, BodyId ball, ColliderId ballCollider);
    bool exitFromStep;  // false: the exit goes to the caller of the change
  };
  const Row rows[] = {
      {"nothing", nullptr, false},
      {"trigger moved", [](WorldFixture& f, ColliderId z, BodyId, ColliderId) { f.world.SetColliderPose(z, {0.7f, -0.7f, 0}, {}); },
       true},
      {"trigger shrunk", [](WorldFixture& f, ColliderId z, BodyId, ColliderId) { f.world.SetColliderShape(z, Box({0.02f, 0.02f, 0.02f})); },
       true},
      {"body moved", [](WorldFixture& f, ColliderId, BodyId b, ColliderId) { f.world.SetBodyPose(b, {-0.4f, 0.7f, 0}, {}); }, true},
      {"collider moved on the body",
       [](WorldFixture& f, ColliderId, BodyId, ColliderId c) { f.world.SetColliderPose(c, {-0.4f, 0.7f, 0}, {}); }, true},
      {"body lost its shape",
       [](WorldFixture& f, ColliderId, BodyId, ColliderId c) { f.world.SetColliderEnabled(c, false); }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.change);
    WorldFixture f({0, 0, 0});
    const ColliderId zone = f.Collider(Box({0.5f, 0.5f, 0.5f}), {0.3f, 0, 0}, {}, true);
    const BodyId ball = f.Body({});
    const ColliderId ballCollider = f.Collider(Sphere(0.25f), {}, ball);
    f.Step();
    f.world.Sleep(ball);
    f.Simulate(0.1f);
    ASSERT_TRUE(f.world.IsSleeping(ball));
    EXPECT_EQ(f.Count(T::TriggerStay), 5);
    f.events.clear();
    if (r.apply) r.apply(f, zone, ball, ballCollider);
    f.Simulate(0.1f);
    if (!r.apply) {
      EXPECT_EQ(f.Count(T::TriggerStay), 5);
      continue;
    }
    EXPECT_EQ(f.Count(T::TriggerExit), r.exitFromStep ? 1 : 0);
    EXPECT_EQ(f.Count(T::TriggerStay), 0);
    EXPECT_EQ(f.Count(T::TriggerEnter), 0);
  }
}

TEST(WorldContacts, KinematicTriggerMovedEveryFewStepsMeetsASleepingBallOnce) {
  // A trigger carried by a kinematic body in 0.1 m moves, one every few steps (as scenery moved
  // once a frame), past a sleeping ball; some rows rest it for 40 steps, beside the ball or on it.
  struct Row {
    const char* name;
    int every;
    float restAt;
  };
  const Row rows[] = {{"every step", 1, 99.0f},
                      {"every third step", 3, 99.0f},
                      {"resting beside the ball", 3, -2.0f},
                      {"resting on the ball", 3, 0.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WorldFixture f({0, 0, 0});
    const BodyId ball = f.Ball({0, 0, 0}, 0.25f);
    const BodyId carrier = f.Body({-3, 0, 0}, 1.0f, true);
    f.Collider(Sphere(0.5f), {}, carrier, true);
    f.Step();
    f.world.Sleep(ball);
    int enterStep = 0, exitStep = 0;
    for (int i = -29; i <= 30; ++i) {
      for (int k = 0; k < r.every; ++k) f.Step();
      if (std::fabs(0.1f * float(i - 1) - r.restAt) < 0.01f) f.Simulate(0.8f);
      f.world.SetBodyPose(carrier, {0.1f * float(i), 0, 0}, {});
      // The shapes overlap from x = −0.7 to 0.7; the step after each move sees it.
      if (i == -7) enterStep = f.steps + 1;
      if (i == 8) exitStep = f.steps + 1;
    }
    f.Simulate(0.1f);
    EXPECT_TRUE(f.world.IsSleeping(ball));
    ASSERT_EQ(f.Count(T::TriggerEnter), 1);
    ASSERT_EQ(f.Count(T::TriggerExit), 1);
    const auto at = [&](ContactEventType type) {
      return std::find_if(f.events.begin(), f.events.end(), [&](auto& e) { return e.type == type; })->step;
    };
    EXPECT_EQ(at(T::TriggerEnter), enterStep);
    EXPECT_EQ(at(T::TriggerExit), exitStep);
    EXPECT_EQ(f.Count(T::TriggerStay), exitStep - enterStep - 1);
  }
}

TEST(WorldContacts, CollisionReportsContactsWithNormalsTowardsA) {
  WorldFixture f({0, -9.81f, 0});
  const ColliderId floor = f.Floor();
  const BodyId ball = f.Ball({0, 2, 0}, 0.5f);
  f.Simulate(1.0f);
  ASSERT_EQ(f.Count(T::CollisionEnter), 1);
  const ColliderId ballCollider = f.events[0].b == floor ? f.events[0].a : f.events[0].b;
  EXPECT_GT(f.Count(T::CollisionStay), 10);
  f.Step();
  const auto events = f.world.contactEvents();
  ASSERT_EQ(events.size(), 1u);
  const ContactEvent& e = events[0];
  ASSERT_GE(e.pointCount, 1u);
  const ContactPointData& p = f.world.contactPoints()[e.firstPoint];
  // The normal points from b's surface towards a.
  const Vector3 towardsA = e.a == floor ? Vector3(0, -1, 0) : Vector3(0, 1, 0);
  EXPECT_NEAR(Vector3::Dot(p.normal, towardsA), 1.0f, 1e-3f);
  EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
  EXPECT_TRUE(e.a == ballCollider || e.b == ballCollider);
  // Lifting the ball off the floor ends the pair.
  f.world.SetBodyPose(ball, {0, 5, 0}, Quaternion::identity());
  f.Step();
  EXPECT_EQ(f.Count(T::CollisionExit), 1);
}

TEST(WorldContacts, ImpactReportsTheVelocityBeforeTheStep) {
  WorldFixture f({0, 0, 0});
  const ColliderId floor = f.Floor();
  const BodyId ball = f.Ball({0, 0.6f, 0}, 0.5f);
  f.world.SetVelocity(ball, {0, -10, 0});
  // Contacts are found from the poses at the start of a step: the impact shows one step later.
  f.Step();
  EXPECT_TRUE(f.world.contactEvents().empty());
  f.Step();
  const auto events = f.world.contactEvents();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].type, ContactEventType::CollisionEnter);
  // relativeVelocity = v(b) − v(a).
  const float expected = events[0].a == floor ? -10.0f : 10.0f;
  EXPECT_NEAR(events[0].relativeVelocity.y, expected, 1e-4f);
}

TEST(WorldContacts, CompoundBodyReportsEachTouchingCollider) {
  // Two feet on one body resting on the floor: two pairs, each with its own collider.
  WorldFixture f({0, -9.81f, 0});
  const ColliderId floor = f.Floor();
  const BodyId table = f.Body({0, 1, 0}, 5.0f);
  const ColliderId left = f.Collider(Box({0.2f, 0.5f, 0.2f}), {-1, 0, 0}, table);
  const ColliderId right = f.Collider(Box({0.2f, 0.5f, 0.2f}), {1, 0, 0}, table);
  f.Collider(Box({1.5f, 0.1f, 0.5f}), {0, 0.6f, 0}, table);
  f.Simulate(1.0f);
  std::vector<ColliderId> touching;
  for (const auto& e : f.events) {
    if (e.type != T::CollisionEnter) continue;
    touching.push_back(e.a == floor ? e.b : e.a);
  }
  std::sort(touching.begin(), touching.end());
  EXPECT_EQ(touching, (std::vector<ColliderId>{left, right}));
}

TEST(WorldContacts, ACapsuleOffItsBodysCentreLandsAndRestsOnTiltedBoxesAndHulls) {
  // A solid tilted against the body has bounds, in the body's frame too, that reach far above
  // its face, so the pair is tested all the way down. The capsule lies a metre below its body's centre of mass: judged from the body's pose
  // instead of the part's, the pair would look clear while the part touches, and it would sink.
  ShapeSettings capsule;
  capsule.type = ShapeType::Capsule;
  capsule.radius = 0.4f;
  capsule.height = 2.8f;
  capsule.axis = 2;
  const Quaternion tilt = Quaternion::Euler(20, 0, 0);
  const Vector3 up = tilt * Vector3{0, 1, 0};
  for (bool hull : {false, true}) {
    SCOPED_TRACE(hull ? "hull" : "box");
    WorldFixture f({0, -9.81f, 0});
    // Either solid's top face passes through the origin.
    if (hull) f.Collider(testing::HullSlab(), {}, {}, false, tilt);
    else f.Collider(Box({20, 2, 20}), tilt * Vector3{0, -2, 0}, {}, false, tilt);
    const BodyId body = f.Body(up * 4.0f, 10.0f);
    f.Collider(capsule, {0, -1, 0}, body);
    f.world.SetBodyPose(body, up * 4.0f, Quaternion::Euler(0, 90, 0));  // level, across the slope
    f.world.SetCenterOfMass(body, {0, 0, 0});
    f.world.SetConstraints(body, RigidbodyConstraints::FreezeRotation);
    const auto height = [&] { return Vector3::Dot(f.world.BodyPosition(body) - Vector3{0, 1, 0}, up); };
    // Never deeper in than a landing presses it, and at rest on the face at the end.
    float lowest = 1e9f;
    const auto simulate = [&](int steps) {
      for (int i = 0; i < steps; ++i, f.Step()) lowest = std::min(lowest, height());
    };
    simulate(100);
    EXPECT_GT(lowest, 0.2f);
    EXPECT_NEAR(height(), 0.4f, 0.02f);
    EXPECT_EQ(f.Count(T::CollisionEnter), 1);
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events.back().type, T::CollisionStay);
    EXPECT_EQ(f.events.back().step, f.steps);
    // Thrown off the face, it leaves once and lands again.
    f.world.SetVelocity(body, up * 6.0f);
    simulate(150);
    EXPECT_GT(lowest, 0.2f);
    EXPECT_EQ(f.Count(T::CollisionExit), 1);
    EXPECT_EQ(f.Count(T::CollisionEnter), 2);
    EXPECT_NEAR(height(), 0.4f, 0.02f);
  }
}

TEST(WorldContacts, PartsOfOneBodyNeverPairWithEachOther) {
  WorldFixture f({0, 0, 0});
  const BodyId b = f.Body({0, 0, 0});
  f.Collider(Box({1, 1, 1}), {}, b);
  f.Collider(Sphere(0.5f), {}, b, true);
  f.Simulate(0.1f);
  EXPECT_TRUE(f.events.empty());
}

// A flat strip of 1 m squares, two triangles each, facing up: every square's edges are shared.
ShapeSettings TiledFloor(bool smoothEdges) {
  ShapeSettings s;
  s.type = ShapeType::TriangleMesh;
  s.smoothEdges = smoothEdges;
  constexpr int kSquares = 400;
  for (int i = 0; i <= kSquares; ++i) {
    const float z = float(i) - 10.0f;
    s.mesh.vertices.insert(s.mesh.vertices.end(), {{-3, 0, z}, {3, 0, z}});
  }
  for (int i = 0; i < kSquares; ++i) {
    const int a = 2 * i;
    s.mesh.indices.insert(s.mesh.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return s;
}

TEST(WorldContacts, FastBodySlidesOverASmoothMeshAsOverOneFlatSurface) {
  // A capsule chassis pressed onto the floor at 200 m/s crosses a seam every step. Without
  // smoothing the seams throw it up (tens of m/s) and rob its speed; with it the chassis stays
  // down and slows by friction alone: 0.6 (default surfaces, combined) × 60 m/s² for 1 s.
  WorldFixture f({0, -60, 0});
  f.Collider(TiledFloor(true));
  BodySettings body;
  body.position = {0, 0.4f, 0};
  body.mass = 120.0f;
  body.constraints = RigidbodyConstraints::FreezeRotation;  // only the contact normals count
  const BodyId chassis = f.world.CreateBody(body);
  ShapeSettings capsule;
  capsule.type = ShapeType::Capsule;
  capsule.axis = 2;
  capsule.radius = 0.4f;
  capsule.height = 2.8f;
  f.Collider(capsule, {}, chassis);
  f.world.SetVelocity(chassis, {0, 0, 200});
  float maxRise = 0.0f;
  for (int i = 0; i < 50; ++i) {
    f.Step();
    maxRise = std::max(maxRise, f.world.Velocity(chassis).y);
  }
  EXPECT_NEAR(f.world.Velocity(chassis).z, 200.0f - 0.6f * 60.0f, 1.5f);
  EXPECT_LT(maxRise, 0.5f);
  EXPECT_NEAR(f.world.BodyPosition(chassis).y, 0.4f, 0.05f);
}

TEST(WorldContacts, BodySunkThroughASmoothMeshIsPushedOutOnTop) {
  // A smooth mesh is the top of a solid: a ball whose centre has sunk below the surface (as
  // a chassis pressed hard into a bend does) comes back up and rests on it, not below it.
  WorldFixture f;
  f.Collider(TiledFloor(true));
  const BodyId ball = f.Ball({0, -0.2f, 5}, 0.5f);
  f.Simulate(1.0f);
  EXPECT_NEAR(f.world.BodyPosition(ball).y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace rj
