// Ray casts: closest hit, normals on an inclined ramp, and the filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world_fixture.h"

namespace rj {
namespace {

using testing::Box;
using testing::Sphere;
using testing::WorldFixture;

ShapeSettings Ramp(ShapeType type) {
  ShapeSettings s;
  s.type = type;
  s.mesh = MakeRampWedge(4, 10, 5);
  return s;
}

TEST(WorldRaycast, HitsAnInclinedRampWithItsSurfaceNormal) {
  // The slope climbs 5 m over 10 m: at z = 5 it is 2.5 m high and its normal is
  // (0, 10, −5) / √125 = (0, 0.894, −0.447).
  for (ShapeType type : {ShapeType::TriangleMesh, ShapeType::ConvexHull}) {
    WorldFixture f;
    f.Collider(Ramp(type));
    RayResult hit;
    ASSERT_TRUE(f.world.Raycast({0, 10, 5}, {0, -1, 0}, 20, hit));
    SCOPED_TRACE(int(type));
    EXPECT_NEAR(hit.distance, 7.5f, 0.02f);
    EXPECT_NEAR(hit.point.y, 2.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 0.8944f, 2e-3f);
    EXPECT_NEAR(hit.normal.z, -0.4472f, 2e-3f);
    // Too short a ray misses.
    EXPECT_FALSE(f.world.Raycast({0, 10, 5}, {0, -1, 0}, 7.0f, hit));
  }
}

TEST(WorldRaycast, RampWedgeTurnedWithItsColliderPose) {
  // Turned 180° about Y the slope climbs towards −Z; at z = −5 the normal is (0, 0.894, 0.447).
  WorldFixture f;
  ColliderSettings s;
  s.shape = Ramp(ShapeType::TriangleMesh);
  s.rotation = Quaternion::AngleAxis(180, {0, 1, 0});
  f.world.CreateCollider(s);
  RayResult hit;
  ASSERT_TRUE(f.world.Raycast({0, 10, -5}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.normal.z, 0.4472f, 2e-3f);
}

TEST(WorldRaycast, SkipsCollidersContainingTheOrigin) {
  WorldFixture f;
  const ColliderId ground = f.Floor(-5);
  const BodyId car = f.Body({0, 0, 0});
  f.Collider(Box({1, 0.5f, 2}), {}, car);
  RayResult hit;
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_FALSE(hit.body);
  // From outside, the same box is hit first, and the hit names its body.
  ASSERT_TRUE(f.world.Raycast({0, 3, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.body, car);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(WorldRaycast, BodyHoldingTheOriginInOnePartIsHitByAnother) {
  WorldFixture f;
  f.Floor(-5);
  const BodyId car = f.Body({0, 0, 0});
  f.Collider(Box({1, 0.5f, 1}), {}, car);
  const ColliderId hook = f.Collider(Box({0.2f, 0.2f, 0.2f}), {0, -2, 0}, car);
  RayResult hit;
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, hook);
  EXPECT_NEAR(hit.distance, 1.8f, 1e-3f);
}

TEST(WorldRaycast, RayAlongAHullHitsItWithinItsMarginOnly) {
  // A 2 m cube hull, its margin 1 cm; a ray level with its top, just above it.
  ShapeSettings cube;
  cube.type = ShapeType::ConvexHull;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      for (float z : {-1.0f, 1.0f}) cube.mesh.vertices.push_back({x, y, z});
    }
  }
  struct Row {
    float above;
    bool hits;
  };
  for (Row r : {Row{0.005f, true}, Row{0.03f, false}}) {
    WorldFixture f;
    f.Collider(cube);
    RayResult hit;
    EXPECT_EQ(f.world.Raycast({-5, 1 + r.above, 0}, {1, 0, 0}, 20, hit), r.hits) << r.above;
  }
}

// A ground section's slab: 120 m wide, 400 m long, its top at y = 0 but for a slope of 1.4°
// down to 2.5 m under the section behind, 100 m long; 40 m deep.
ShapeSettings GroundSlab() {
  ShapeSettings slab;
  slab.type = ShapeType::ConvexHull;
  for (float x : {-60.0f, 60.0f}) {
    slab.mesh.vertices.insert(slab.mesh.vertices.end(),
                              {{x, 0, 200}, {x, 0, -200}, {x, -2.5f, -300}, {x, -40, 200}, {x, -40, -300}});
  }
  return slab;
}

TEST(WorldRaycast, ProbesOverLongGroundSlabsAllHitTheirTop) {
  // Two sections as the level lays them, the second one's slope under the first one's front;
  // probes straight down along them, as the vehicle's ground probe casts. Bullet's convex cast
  // gave up on four of these (at z = 199.06).
  WorldFixture f;
  f.Collider(GroundSlab(), {0, 0, 200});
  f.Collider(GroundSlab(), {0, 0, 600});
  for (int i = 0; i < 400; ++i) {
    for (float height : {0.3f, 0.5f}) {
      const Vector3 origin{0.0f, height, 10.0f + 1.37f * static_cast<float>(i)};
      RayResult any, closest;
      ASSERT_TRUE(f.world.Raycast(origin, {0, -1, 0}, 20, any, 0xffffffffu, true, RayQuery::Any)) << origin.z;
      ASSERT_TRUE(f.world.Raycast(origin, {0, -1, 0}, 20, closest)) << origin.z;
      ASSERT_NEAR(closest.distance, height - 0.01f, 1e-4f) << origin.z;  // the top grown by its 1 cm margin
      ASSERT_NEAR(closest.normal.y, 1.0f, 1e-6f) << origin.z;
    }
  }
}

TEST(WorldRaycast, GroundSlabsRearSlopeIsHitWhereItIs) {
  // The slope is 1.4° off the top: both are faces of the hull, each where it is.
  WorldFixture f;
  f.Collider(GroundSlab(), {0, 0, 200});
  const float normalY = 100.0f / std::sqrt(100.0f * 100.0f + 2.5f * 2.5f);
  RayResult hit;
  ASSERT_TRUE(f.world.Raycast({10, 1, -50}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.distance, 2.25f - 0.01f / normalY, 1e-3f);  // to y = -1.25, grown by the margin
  EXPECT_NEAR(hit.normal.y, normalY, 1e-5f);
  EXPECT_LT(hit.normal.z, -0.02f);
}

TEST(WorldRaycast, RayFromInsideTheRampHitsTheGroundBelow) {
  // A mesh is one-sided (its bottom faces away from the ray); a hull contains the origin.
  for (ShapeType type : {ShapeType::TriangleMesh, ShapeType::ConvexHull}) {
    WorldFixture f;
    const ColliderId ground = f.Floor(-1);
    f.Collider(Ramp(type));
    RayResult hit;
    ASSERT_TRUE(f.world.Raycast({0, 1, 8}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, ground) << int(type);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  }
}

TEST(WorldRaycast, LayerMaskAndTriggerFilters) {
  WorldFixture f;
  const ColliderId ground = f.Floor(0);
  ColliderSettings zone;
  zone.shape = Box({2, 2, 2});
  zone.position = {0, 5, 0};
  zone.isTrigger = true;
  const ColliderId trigger = f.world.CreateCollider(zone);
  ColliderSettings roof;
  roof.shape = Box({2, 0.1f, 2});
  roof.position = {0, 9, 0};
  roof.layer = 8;
  const ColliderId layered = f.world.CreateCollider(roof);
  struct Row {
    uint32_t mask;
    bool triggers;
    ColliderId expected;
  };
  for (Row r : {Row{0xffffffffu, true, layered}, Row{~(1u << 8), true, trigger}, Row{~(1u << 8), false, ground},
                Row{1u << 8, false, layered}}) {
    RayResult hit;
    ASSERT_TRUE(f.world.Raycast({0, 20, 0}, {0, -1, 0}, 100, hit, r.mask, r.triggers));
    EXPECT_EQ(hit.collider, r.expected);
  }
  RayResult hit;
  f.world.SetColliderEnabled(layered, false);
  f.world.SetColliderEnabled(trigger, false);
  ASSERT_TRUE(f.world.Raycast({0, 20, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_FALSE(f.world.Raycast({0, 20, 0}, {0, 0, 0}, 100, hit));
}

TEST(WorldRaycast, FollowsMovedBodiesAndStaticColliders) {
  WorldFixture f({0, 0, 0});
  const ColliderId block = f.Collider(Box({1, 1, 1}), {0, 0, 10});
  RayResult hit;
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  f.world.SetColliderPose(block, {0, 0, 20}, Quaternion::identity());
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
  const BodyId ball = f.Ball({0, 0, 5}, 0.5f);
  f.world.SetVelocity(ball, {0, 0, 50});
  f.Step();
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.body, ball);
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

// Whether any hit is found must match whether a closest one is, whatever the scene: a grid
// of rays through mixed shapes, some holding the origin, some filtered out, some one-sided.
TEST(WorldRaycast, AnyHitQueryHitsAndMissesExactlyWhenTheClosestDoes) {
  WorldFixture f({0, 0, 0});
  f.Collider(Ramp(ShapeType::TriangleMesh), {-6, 0, 0});
  f.Collider(Ramp(ShapeType::ConvexHull), {6, 0, 0});
  ColliderSettings tilted;
  tilted.shape = Box({1, 0.5f, 2});
  tilted.position = {0, 2, 3};
  tilted.rotation = Quaternion::AngleAxis(30, {1, 0, 1});
  f.world.CreateCollider(tilted);
  f.Collider(Sphere(1.5f), {0, 5, -4}, {}, true);
  ColliderSettings hidden;
  hidden.shape = Box({3, 0.2f, 3});
  hidden.position = {0, 7, 0};
  hidden.layer = 8;
  f.world.CreateCollider(hidden);
  const BodyId car = f.Body({0, 1, -1});
  f.Collider(Box({1, 0.5f, 2}), {}, car);
  f.Collider(Box({0.3f, 0.3f, 0.3f}), {0, -1, 0}, car);
  struct Query {
    uint32_t mask;
    bool triggers;
  };
  int hits = 0, misses = 0;
  for (Query q : {Query{0xffffffffu, true}, Query{~(1u << 8), false}}) {
    for (float x = -9; x <= 9; x += 1.5f) {
      for (float z = -7; z <= 7; z += 1.75f) {
        for (Vector3 dir : {Vector3{0, -1, 0}, Vector3{0.3f, -1, 0.2f}, Vector3{0, 0, 1}, Vector3{-1, 0.1f, 0}}) {
          const Vector3 origin{x, 1, z};
          RayResult closest, any;
          const bool hit = f.world.Raycast(origin, dir, 8, closest, q.mask, q.triggers);
          ASSERT_EQ(f.world.Raycast(origin, dir, 8, any, q.mask, q.triggers, RayQuery::Any), hit)
              << x << " " << z << " dir " << dir.x << "," << dir.y << "," << dir.z;
          (hit ? hits : misses)++;
        }
      }
    }
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 100);
}

TEST(WorldRaycast, AnyHitQueryLooksPastManyObjectsOnTheRay) {
  // More bodies on the ray than an any-hit query sets aside for later: each holds the origin,
  // so only the floor below them can answer.
  WorldFixture f({0, 0, 0});
  const ColliderId floor = f.Floor(-5);
  for (int i = 0; i < 24; ++i) f.Collider(Box({1, 1, 1}), {}, f.Body({0, 0, 0.01f * float(i)}));
  RayResult hit;
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, -1, 0}, 20, hit, 0xffffffffu, true, RayQuery::Any));
  EXPECT_EQ(hit.collider, floor);
  EXPECT_FALSE(f.world.Raycast({0, 0, 0}, {0, -1, 0}, 4, hit, 0xffffffffu, true, RayQuery::Any));
  // A column of boxes below the origin: the query reports one of them.
  WorldFixture column({0, 0, 0});
  column.Floor(-40);
  std::vector<ColliderId> boxes;
  for (int i = 0; i < 24; ++i) boxes.push_back(column.Collider(Box({1, 0.2f, 1}), {0, -1.0f - float(i), 0}));
  ASSERT_TRUE(column.world.Raycast({0, 0, 0}, {0, -1, 0}, 60, hit, 0xffffffffu, true, RayQuery::Any));
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), hit.collider), boxes.end());
}

// Boxes and hulls are decided after meshes, nearest face first: the answer must still be the
// nearest hit, with more of them on the ray than are held back, created in any order.
TEST(WorldRaycast, ClosestHitAmongManyBoxesAndAMeshOverABuriedHull) {
  WorldFixture column({0, 0, 0});
  column.Floor(-40);
  std::vector<ColliderId> boxes(24);
  for (int i : {7, 23, 0, 15, 3, 19, 11, 1, 22, 9, 17, 5, 13, 20, 2, 18, 6, 14, 10, 21, 4, 16, 8, 12}) {
    boxes[size_t(i)] = column.Collider(Box({1, 0.2f, 1}), {0, -1.0f - float(i), 0});
  }
  RayResult hit;
  ASSERT_TRUE(column.world.Raycast({0, 0, 0}, {0, -1, 0}, 60, hit));
  EXPECT_EQ(hit.collider, boxes[0]);
  EXPECT_NEAR(hit.distance, 0.8f, 1e-3f);
  // The level's ramp: a one-sided mesh with a hull buried just under its slope. From above the
  // mesh answers; from below its back face is skipped and the hull answers.
  WorldFixture ramp({0, 0, 0});
  const ColliderId mesh = ramp.Collider(Ramp(ShapeType::TriangleMesh));
  const ColliderId buried = ramp.Collider(Box({2, 0.5f, 2}), {0, 1, 5});
  ASSERT_TRUE(ramp.world.Raycast({0, 10, 5}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.normal.y, 0.8944f, 2e-3f);
  ASSERT_TRUE(ramp.world.Raycast({0, 10, 5}, {0, -1, 0}, 20, hit, 0xffffffffu, true, RayQuery::Any));
  ASSERT_TRUE(ramp.world.Raycast({0, 2.2f, 5}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, buried);
}

}  // namespace
}  // namespace rj
