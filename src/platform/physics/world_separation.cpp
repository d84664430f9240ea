// Separating planes between a moving convex shape and a solid collider.

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/separation.h"
#include "platform/physics/detail/world_impl.h"

namespace rj::detail {

namespace {

/// Kept beyond the asked gap: 5 mm, and more far from the origin, where floats are coarser.
constexpr btScalar kAllowance = 0.005f;
constexpr btScalar kAllowancePerMetre = 1e-5f;

btScalar Allowance(const btTransform& pose) {
  const btVector3& p = pose.getOrigin();
  return kAllowance + kAllowancePerMetre * std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())});
}

/// How far the shape, over its move, stays in front of the plane n·x = offset (negative when it
/// reaches behind it); `normal` is a unit vector.
btScalar InFrontOf(const btConvexShape& shape, const btTransform& pose, const btVector3& sweep, const btVector3& normal,
                   btScalar offset) {
  const btVector3 deepest = pose(shape.localGetSupportVertexWithoutMarginNonVirtual(-normal * pose.getBasis()));
  return normal.dot(deepest) - shape.getMarginNonVirtual() + std::min<btScalar>(0.0f, normal.dot(sweep)) - offset;
}

}  // namespace

bool ClearOfSolid(const btConvexShape& shape, const btTransform& pose, const btVector3& sweep,
                  const btCollisionObject& solid, btScalar gap) {
  const btCollisionShape* solidShape = solid.getCollisionShape();
  const btTransform& at = solid.getWorldTransform();
  // Each face plane n·x = offset (solid's frame) has the solid's core behind it; the solid as
  // tested reaches `margin` further.
  const auto clearOf = [&](const btVector3& localNormal, btScalar offset, btScalar margin) {
    const btVector3 n = at.getBasis() * localNormal;
    return InFrontOf(shape, pose, sweep, n, offset + n.dot(at.getOrigin())) > gap + margin;
  };
  gap += Allowance(pose);
  if (solidShape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const auto& box = *static_cast<const btBoxShape*>(solidShape);
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btScalar margin = box.getMarginNonVirtual();
    for (int axis = 0; axis < 3; ++axis) {
      btVector3 n(0, 0, 0);
      n[axis] = 1.0f;
      if (clearOf(n, half[axis], margin) || clearOf(-n, half[axis], margin)) return true;
    }
    return false;
  }
  if (solidShape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE || solid.getUserIndex2() != kObjectCollider)
    return false;
  const auto& collider = *static_cast<const ColliderRec*>(solid.getUserPointer());
  const auto& hull = *static_cast<const btConvexHullShape*>(solidShape);
  // The planes are those of the unscaled points.
  if (collider.shape.get() != solidShape || hull.getLocalScaling() != btVector3(1, 1, 1)) return false;
  const btScalar margin = hull.getMarginNonVirtual() + kHullPlaneTolerance;
  for (const auto& plane : collider.hullPlanes) {
    if (clearOf(btVector3(plane[0], plane[1], plane[2]), -plane[3], margin)) return true;
  }
  return false;
}

bool ClearOfTriangle(const btConvexShape& shape, const btTransform& pose, const btVector3& sweep,
                     const btVector3 corners[3], btScalar margin, btScalar gap) {
  btVector3 n = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
  if (n.length2() <= SIMD_EPSILON) return false;
  n.normalize();
  const btScalar offset = n.dot(corners[0]);
  gap += Allowance(pose) + margin;
  return InFrontOf(shape, pose, sweep, n, offset) > gap || InFrontOf(shape, pose, sweep, -n, -offset) > gap;
}

}  // namespace rj::detail
