// The clearance proofs that let the narrowphase and the swept integration leave tests out: a
// shape shown clear of a solid must be one that Bullet's own tests find nothing against, for
// boxes, convex hulls and mesh triangles, still and moving; and the proofs must hold for most
// shapes that are plainly apart, or they save nothing.

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/physics/detail/separation.h"
#include "platform/physics/detail/world_impl.h"

namespace rj {
namespace {

using detail::ColliderRec;

/// Bullet's distance between two convex shapes as its narrowphase measures it (margins included).
btScalar GjkDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(input, out, nullptr);
  return out.m_hasResult ? out.m_distance : -BT_LARGE_FLOAT;
}

/// Whether Bullet's convex cast (as the swept integration runs it) meets `b` on the move.
bool CastHits(const btConvexShape& a, const btTransform& from, const btVector3& sweep, const btConvexShape& b,
              const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btContinuousConvexCollision cast(&a, &b, &simplex, &epa);
  btConvexCast::CastResult result;
  result.m_allowedPenetration = 0.02f;
  btTransform to = from;
  to.setOrigin(from.getOrigin() + sweep);
  return cast.calcTimeOfImpact(from, to, tb, tb, result);
}

struct Solids {
  PhysicsWorld::Impl impl;  // builds the hull as the world does, with its face planes
  ColliderRec box, hull;
  btCollisionObject boxObject, hullObject;

  Solids() {
    box.settings.shape.type = ShapeType::Box;
    box.settings.shape.halfExtents = {1.5f, 0.5f, 2.0f};
    // A wedge like a piece under the ramp: its top slopes, its faces meet at odd angles.
    hull.settings.shape.type = ShapeType::ConvexHull;
    for (float x : {-2.0f, 2.0f}) {
      hull.settings.shape.mesh.vertices.insert(hull.settings.shape.mesh.vertices.end(),
                                               {{x, 0.3f, -3}, {x, 1.4f, 3}, {x, -2, -3.5f}, {x, -2, 3}});
    }
    for (auto [rec, object] : {std::pair{&box, &boxObject}, std::pair{&hull, &hullObject}}) {
      impl.BuildShape(*rec);
      object->setCollisionShape(rec->shape.get());
      object->setUserPointer(rec);
      object->setUserIndex2(detail::kObjectCollider);
    }
  }
};

btTransform RandomPose(std::mt19937& rng, float reach) {
  std::uniform_real_distribution<float> along(-reach, reach), unit(-1, 1), angle(0, 6.2831853f);
  btVector3 axis(unit(rng), unit(rng), unit(rng));
  if (axis.fuzzyZero()) axis = btVector3(0, 1, 0);
  return btTransform(btQuaternion(axis.normalized(), angle(rng)), btVector3(along(rng), along(rng), along(rng)));
}

TEST(WorldSeparation, ShapesShownClearAreThoseBulletFindsNothingAgainst) {
  Solids solids;
  btCapsuleShapeZ capsule(0.4f, 2.0f);  // the vehicle's chassis
  btSphereShape sphere(0.5f);
  btBoxShape crate(btVector3(0.75f, 0.75f, 0.75f));
  const btConvexShape* movers[] = {&capsule, &sphere, &crate};
  btCollisionObject* objects[] = {&solids.boxObject, &solids.hullObject};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> gapOf(0.0f, 0.1f), sweepOf(-2.5f, 2.5f);
  int plainlyApart = 0, shownClear = 0;
  for (int i = 0; i < 6000; ++i) {
    btCollisionObject& object = *objects[i % 2];
    const btConvexShape& mover = *movers[(i / 2) % 3];
    const auto& solid = *static_cast<const btConvexShape*>(object.getCollisionShape());
    object.setWorldTransform(RandomPose(rng, 1.0f));
    const btTransform pose = RandomPose(rng, 5.0f);
    const btScalar gap = gapOf(rng);
    const btScalar distance = GjkDistance(mover, pose, solid, object.getWorldTransform());
    SCOPED_TRACE(::testing::Message() << "case " << i << ", distance " << distance << ", gap " << gap);
    const bool clear = detail::ClearOfSolid(mover, pose, btVector3(0, 0, 0), object, gap);
    if (clear) {
      EXPECT_GT(distance, gap);
    }
    if (distance > gap + 0.3f) ++plainlyApart, shownClear += clear;
    // Moving: shown clear only where Bullet's cast meets nothing on the way.
    const btVector3 sweep(sweepOf(rng), sweepOf(rng), sweepOf(rng));
    if (detail::ClearOfSolid(mover, pose, sweep, object, 0.0f)) {
      EXPECT_FALSE(CastHits(mover, pose, sweep, solid, object.getWorldTransform()));
    }
  }
  // Convex solids apart by a third of a metre are almost always told apart by a face.
  EXPECT_GT(shownClear, plainlyApart * 8 / 10) << shownClear << " of " << plainlyApart;
}

TEST(WorldSeparation, MeshTrianglesShownClearAreNeverMetByTheCast) {
  btCapsuleShapeZ capsule(0.4f, 2.0f);
  const btScalar margin = 0.01f;  // a mesh's triangles, as the world builds them
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> corner(-3, 3), sweepOf(-2.5f, 2.5f);
  int shownClear = 0;
  for (int i = 0; i < 3000; ++i) {
    btVector3 corners[3];
    for (btVector3& c : corners) c = btVector3(corner(rng), corner(rng) * 0.3f, corner(rng));
    btTriangleShape triangle(corners[0], corners[1], corners[2]);
    triangle.setMargin(margin);
    const btTransform pose = RandomPose(rng, 3.0f);
    const btVector3 sweep(sweepOf(rng), sweepOf(rng), sweepOf(rng));
    if (!detail::ClearOfTriangle(capsule, pose, sweep, corners, margin, 0.0f)) continue;
    ++shownClear;
    SCOPED_TRACE(::testing::Message() << "case " << i);
    EXPECT_FALSE(CastHits(capsule, pose, sweep, triangle, btTransform::getIdentity()));
  }
  EXPECT_GT(shownClear, 300);
}

TEST(WorldSeparation, AMoveTowardsTheSolidCountsAndAMoveAwayDoesNot) {
  // A chassis 0.3 m above a box's top face, flat over it.
  Solids solids;
  btCapsuleShapeZ capsule(0.4f, 2.0f);
  solids.boxObject.setWorldTransform(btTransform::getIdentity());
  const btTransform pose(btQuaternion::getIdentity(), btVector3(0, 0.5f + 0.4f + 0.3f, 0));
  struct Case {
    const char* name;
    btVector3 sweep;
    btScalar gap;
    bool clear;
  };
  const Case cases[] = {
      {"still, asked for less than its clearance", {0, 0, 0}, 0.2f, true},
      {"still, asked for more than its clearance", {0, 0, 0}, 0.35f, false},
      {"rising", {0, 2, 0}, 0.2f, true},
      {"sliding along the face", {3, 0, 3}, 0.2f, true},
      {"sinking by half its clearance", {0, -0.15f, 0}, 0.2f, false},
      {"sinking into the box", {0, -0.5f, 0}, 0.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::ClearOfSolid(capsule, pose, c.sweep, solids.boxObject, c.gap), c.clear) << c.name;
  }
}

}  // namespace
}  // namespace rj
