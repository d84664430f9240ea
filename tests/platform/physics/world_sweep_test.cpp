// Fast bodies against static colliders: a body that moves further in one step than it is thick
// stops on the surface it meets and slides along it, on a solid box or hull and on a one-sided
// mesh; a contact never turns a body faster than its limit.

#include <gtest/gtest.h>

#include <cmath>

#include "world_fixture.h"

namespace rj {
namespace {

using testing::WorldFixture;

// A plane through the origin falling along +z at `degrees`, as a 200 m square of 20 strips.
ShapeSettings Slope(float degrees) {
  ShapeSettings s;
  s.type = ShapeType::TriangleMesh;
  s.smoothEdges = true;
  const float a = degrees * 3.14159265f / 180.0f;
  for (int i = 0; i <= 20; ++i) {
    const float along = -100.0f + 10.0f * static_cast<float>(i);
    const Vector3 p{0, -along * std::sin(a), along * std::cos(a)};
    s.mesh.vertices.push_back(p + Vector3{-100, 0, 0});
    s.mesh.vertices.push_back(p + Vector3{100, 0, 0});
  }
  for (int i = 0; i < 20; ++i) {
    const int k = 2 * i;
    s.mesh.indices.insert(s.mesh.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
  }
  return s;
}

TEST(WorldSweep, AFastBodyStopsOnTheSurfaceItMeetsAndKeepsItsSpeedAlongIt) {
  struct Case {
    const char* name;
    float slope;     // degrees; the surface falls along +z
    ShapeType solid;  // a one-sided triangle mesh, a 1 m thick box or a 4 m thick hull
    Vector3 velocity;
  };
  // 20 m a step, so a step alone would carry the ball through the box or far under the mesh.
  const Case cases[] = {
      {"straight down onto a box", 0, ShapeType::Box, {0, -1000, 0}},
      {"steeply onto a box", 0, ShapeType::Box, {0, -600, 800}},
      {"steeply onto a hull", 0, ShapeType::ConvexHull, {0, -600, 800}},
      {"into a 22-degree mesh slope at 34 degrees", 22, ShapeType::TriangleMesh,
       {0, -1000 * std::sin(56 * 3.14159265f / 180), 1000 * std::cos(56 * 3.14159265f / 180)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldFixture f({0, 0, 0});
    if (c.solid == ShapeType::TriangleMesh) f.Collider(Slope(c.slope));
    else if (c.solid == ShapeType::ConvexHull) f.Collider(testing::HullSlab());
    else f.Floor();
    const float a = c.slope * 3.14159265f / 180.0f;
    const Vector3 normal{0, std::cos(a), std::sin(a)}, along{0, -std::sin(a), std::cos(a)};
    const BodyId ball = f.Ball(normal * 1.0f, 0.5f);
    f.world.SetVelocity(ball, c.velocity);
    f.Simulate(0.1f);
    const Vector3 p = f.world.BodyPosition(ball), v = f.world.Velocity(ball);
    EXPECT_NEAR(Vector3::Dot(p, normal), 0.5f, 0.1f);  // resting on the surface, not in or under it
    EXPECT_NEAR(Vector3::Dot(v, normal), 0.0f, 1.0f);
    EXPECT_NEAR(Vector3::Dot(v, along), Vector3::Dot(c.velocity, along), 1.0f);
  }
}

TEST(WorldSweep, ABodyTurnsNoFasterThanItsLimitEvenWhenAContactSpinsIt) {
  // A long bar falling fast onto one end: the contact's impulse at that end would spin it
  // beyond its limit; it turns at its limit at most.
  WorldFixture f({0, -60, 0});
  f.Floor();
  const BodyId bar = f.Body({0, 3, 0}, 100.0f);
  f.Collider(testing::Box({0.3f, 0.3f, 1.5f}), {}, bar);
  f.world.SetBodyPose(bar, {0, 3, 0}, Quaternion::Euler(-10, 0, 0));
  f.world.SetMaxAngularVelocity(bar, 2.0f);
  f.world.SetVelocity(bar, {0, -150, 0});
  for (int i = 0; i < 10; ++i) {
    f.Step();
    EXPECT_LE(f.world.AngularVelocity(bar).magnitude(), 2.0f + 1e-3f) << "step " << i;
  }
}

}  // namespace
}  // namespace rj
