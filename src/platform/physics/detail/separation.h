#pragma once
// Cheap proofs that a convex shape stays clear of a solid: a plane that has the solid on one side
// and the shape, all along a straight move, further than a given gap on the other. Bullet's
// narrowphase and convex casts find nothing between shapes so far apart, so a caller that has such
// a proof may leave their test out and get the same result. Shapes are taken as Bullet's GJK sees
// them: the core grown by the margin. Each proof keeps a few millimetres more than the gap asked
// for, against rounding in Bullet's tests and in its own. Internal to the physics folder.

#include <btBulletDynamicsCommon.h>

namespace rj::detail {

/// Whether `shape`, at `pose` and moved from there by `sweep` (world frame, no turn), stays further
/// than `gap` (m) from the solid of `solid`, a box or a convex hull collider object. False when it
/// cannot be shown, also for any other kind of collider.
bool ClearOfSolid(const btConvexShape& shape, const btTransform& pose, const btVector3& sweep,
                  const btCollisionObject& solid, btScalar gap);

/// Whether `shape`, at `pose` and moved by `sweep`, stays further than `gap` from the triangle
/// with world corners `corners`, grown by `margin`. False for a degenerate triangle.
bool ClearOfTriangle(const btConvexShape& shape, const btTransform& pose, const btVector3& sweep,
                     const btVector3 corners[3], btScalar margin, btScalar gap);

}  // namespace rj::detail
