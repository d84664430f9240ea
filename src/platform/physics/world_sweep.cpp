// Continuous collision of fast dynamic bodies with the static colliders.
//
// The solver meets a body only where it stands at the end of a step. A body that moves further
// in one step than its parts are thick can end that step deep inside a static collider, or past
// a thin one, where the push-out goes whichever way is shortest (or nowhere). Bullet's own
// motion clamping takes convex bodies only and sweeps a sphere; every body here is a compound.
// So each step a body that moves further than its thinnest solid part is swept, part by part,
// against the static colliders: where a part touches, the body stops there, the motion and the
// velocity into the surface are dropped (an inelastic touch, as the solver's contact gives) and
// the rest of the step slides along the surface, swept again. Each sweep reaches a little past
// the step's end, so that a body about to touch meets the surface here rather than in the
// solver's next step at full speed. Before it moves, a body's speeds are brought back within its
// limits, which the solver's contacts may have exceeded.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/separation.h"
#include "platform/physics/detail/world_impl.h"

namespace rj {

namespace {

/// Legs of one step's slide: each touch within the step starts a leg, so that a bent surface
/// built of narrow faces (a metre each) is followed at the top speed over a whole step.
constexpr int kSlideLegs = 32;
/// A touch counts only where the leg moves further than this into the surface, so that a body
/// resting or sliding on a surface is not stopped by it.
constexpr btScalar kAllowedPenetration = 0.02f;
/// How far past a leg's end a touch is still met, as a share of the body's thinnest part.
constexpr btScalar kLookAheadShare = 0.25f;

/// A mesh triangle's unit normal in the mesh's frame (zero for a degenerate one).
btVector3 FaceNormal(const btTriangleMeshShape& mesh, int part, int triangle) {
  const btStridingMeshInterface& data = *mesh.getMeshInterface();
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
  data.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride,
                                        faceCount, indexType, part);
  btVector3 corner[3];
  for (int k = 0; k < 3; ++k) {
    const unsigned char* index = indices + static_cast<ptrdiff_t>(triangle) * indexStride;
    const int v = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(index)[k]
                  : indexType == PHY_UCHAR ? index[k]
                                           : reinterpret_cast<const int*>(index)[k];
    const unsigned char* at = vertices + static_cast<ptrdiff_t>(v) * vertexStride;
    corner[k] = vertexType == PHY_DOUBLE
                    ? btVector3(btScalar(reinterpret_cast<const double*>(at)[0]),
                                btScalar(reinterpret_cast<const double*>(at)[1]),
                                btScalar(reinterpret_cast<const double*>(at)[2]))
                    : btVector3(reinterpret_cast<const float*>(at)[0], reinterpret_cast<const float*>(at)[1],
                                reinterpret_cast<const float*>(at)[2]);
    corner[k] *= data.getScaling();
  }
  data.unLockReadOnlyVertexBase(part);
  const btVector3 n = (corner[1] - corner[0]).cross(corner[2] - corner[0]);
  return n.length2() > SIMD_EPSILON ? n.normalized() : btVector3(0, 0, 0);
}

/// The earliest touch of a swept part with a static collider that the part moves into.
struct StaticHit : btCollisionWorld::ClosestConvexResultCallback {
  StaticHit(const btCollisionObject* me, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), me_(me), motion_(to - from) {
    const btBroadphaseProxy* proxy = me->getBroadphaseHandle();
    m_collisionFilterGroup = proxy->m_collisionFilterGroup;
    m_collisionFilterMask = proxy->m_collisionFilterMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != me_ && other->isStaticObject() && other->hasContactResponse() &&
           ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btCollisionObject& other = *result.m_hitCollisionObject;
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : other.getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // On a triangle mesh the surface is the triangle's face, also where the part meets one of
    // its edges (the edge's own normal would turn a part sliding from one face onto the next).
    if (result.m_localShapeInfo && other.getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      const btVector3 face = other.getWorldTransform().getBasis() *
                             FaceNormal(*static_cast<const btTriangleMeshShape*>(other.getCollisionShape()),
                                        result.m_localShapeInfo->m_shapePart, result.m_localShapeInfo->m_triangleIndex);
      if (!face.isZero()) normal = face.dot(normal) < 0 ? -face : face;
    }
    // Moving along or away from the surface: no touch.
    if (normal.dot(motion_) >= -kAllowedPenetration) return 1.0f;
    const btScalar fraction = ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    m_hitNormalWorld = normal;
    return fraction;
  }

 private:
  const btCollisionObject* me_;
  btVector3 motion_;
};

/// A mesh's triangles as Bullet's convex cast meets them (its bridge from triangle hits to the
/// result callback), leaving out the triangles that the swept part stays clear of.
struct MeshCast : btTriangleConvexcastCallback {
  MeshCast(const btConvexShape& part, const btTransform& from, const btTransform& to, const btCollisionObject& mesh,
           btCollisionWorld::ConvexResultCallback& result)
      : btTriangleConvexcastCallback(&part, from, to, mesh.getWorldTransform(), mesh.getCollisionShape()->getMargin()),
        mesh_(mesh),
        result_(result),
        sweep_(to.getOrigin() - from.getOrigin()) {}

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    const btVector3 corners[3] = {m_triangleToWorld(triangle[0]), m_triangleToWorld(triangle[1]),
                                  m_triangleToWorld(triangle[2])};
    if (detail::ClearOfTriangle(*m_convexShape, m_convexShapeFrom, sweep_, corners, m_triangleCollisionMargin, 0.0f)) return;
    btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
  }

  btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                     int triangleIndex) override {
    if (fraction > result_.m_closestHitFraction) return fraction;
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = partId;
    shapeInfo.m_triangleIndex = triangleIndex;
    btCollisionWorld::LocalConvexResult hit(&mesh_, &shapeInfo, normal, point, fraction);
    return result_.addSingleResult(hit, true);
  }

 private:
  const btCollisionObject& mesh_;
  btCollisionWorld::ConvexResultCallback& result_;
  btVector3 sweep_;
};

/// Bullet's convex sweep of one part through the broadphase, visiting the same colliders in the
/// same order, without the tests that cannot find a touch: a box or hull, or a mesh triangle,
/// that the swept part stays clear of. A cast that finds no touch leaves the result as it was,
/// so the earliest touch is the one the full sweep finds.
class PartSweep : public btBroadphaseRayCallback {
 public:
  PartSweep(const btConvexShape& part, const btTransform& from, const btTransform& to,
            btCollisionWorld::ConvexResultCallback& result, btScalar allowedPenetration)
      : part_(part), from_(from), to_(to), result_(result), allowedPenetration_(allowedPenetration) {
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    const btVector3 direction = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
    detail::AimBroadphaseWalk(*this, direction, direction.dot(motion));
  }

  void Run(btBroadphaseInterface& broadphase) {
    // The part's bounds over the move, grown for the turn between the poses.
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from_, to_, 1.0f, linear, angular);
    btTransform turn = btTransform::getIdentity();
    turn.setRotation(from_.getRotation());
    btVector3 lo, hi;
    part_.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, lo, hi);
    broadphase.rayTest(from_.getOrigin(), to_.getOrigin(), *this, lo, hi);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0.0f) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      CastAgainstMesh(*object);
    } else if (!detail::ClearOfSolid(part_, from_, to_.getOrigin() - from_.getOrigin(), *object, 0.0f)) {
      btCollisionWorld::objectQuerySingle(&part_, from_, to_, object, shape, object->getWorldTransform(), result_,
                                          allowedPenetration_);
    }
    return true;
  }

 private:
  void CastAgainstMesh(const btCollisionObject& object) {
    auto& mesh = *static_cast<btBvhTriangleMeshShape*>(const_cast<btCollisionShape*>(object.getCollisionShape()));
    const btTransform toMesh = object.getWorldTransform().inverse();
    MeshCast cast(part_, from_, to_, object, result_);
    cast.m_hitFraction = result_.m_closestHitFraction;
    cast.m_allowedPenetration = allowedPenetration_;
    btVector3 lo, hi;
    part_.getAabb(btTransform(toMesh.getBasis() * to_.getBasis()), lo, hi);
    mesh.performConvexcast(&cast, toMesh * from_.getOrigin(), toMesh * to_.getOrigin(), lo, hi);
  }

  const btConvexShape& part_;
  const btTransform& from_;
  const btTransform& to_;
  btCollisionWorld::ConvexResultCallback& result_;
  btScalar allowedPenetration_;
};

/// Half the smallest extent of a shape's bounds: how far it may move in a step unswept.
btScalar Thickness(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 size = hi - lo;
  return 0.5f * std::min({size.x(), size.y(), size.z()});
}

/// A body moves over a step at no more than its top speeds, also after the solver's contacts
/// (a hard landing on one end of a chassis would otherwise turn it over within the step).
void LimitSpeeds(btRigidBody& body, const BodySettings& settings) {
  const btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
  const float maxV = std::max(0.0f, settings.maxLinearVelocity), maxW = std::max(0.0f, settings.maxAngularVelocity);
  if (v.length2() > maxV * maxV) body.setLinearVelocity(v * (maxV / v.length()));
  if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
}

}  // namespace

void detail::DynamicsWorld::integrateTransforms(btScalar timeStep) {
  // As Bullet integrates (its speculative restitution stays off), with the sweep in between.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    body.setHitFraction(1.0f);
    if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
    if (body.getUserIndex2() == kObjectBody) LimitSpeeds(body, static_cast<const BodyRec*>(body.getUserPointer())->settings);
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    SweepAlongStatic(body, predicted);
    body.proceedToTransform(predicted);
  }
}

void detail::DynamicsWorld::SweepAlongStatic(btRigidBody& body, btTransform& predicted) {
  const btCollisionShape* shape = body.getCollisionShape();
  if (shape == nullptr || !shape->isCompound()) return;
  const auto& compound = *static_cast<const btCompoundShape*>(shape);
  btScalar thinnest = BT_LARGE_FLOAT;
  for (int k = 0; k < compound.getNumChildShapes(); ++k) {
    if (compound.getChildShape(k)->isConvex()) thinnest = std::min(thinnest, Thickness(*compound.getChildShape(k)));
  }
  const btTransform& from = body.getWorldTransform();
  btVector3 motion = predicted.getOrigin() - from.getOrigin();
  if (thinnest == BT_LARGE_FLOAT || motion.length2() <= thinnest * thinnest) return;

  // Each leg looks this far past its end: a body that ends a step about to touch meets the
  // surface here too, not in the solver's next step at full speed, so that one landing is met
  // the same way whichever point of a step it falls on.
  const btScalar lookAhead = kLookAheadShare * thinnest;
  btVector3 at = from.getOrigin();
  btVector3 velocity = body.getLinearVelocity();
  for (int leg = 0; leg < kSlideLegs && motion.length2() > SIMD_EPSILON; ++leg) {
    const btScalar length = motion.length();
    const btVector3 reach = motion * ((length + lookAhead) / length);
    btScalar fraction = BT_LARGE_FLOAT;
    btVector3 normal(0, 0, 0);
    for (int k = 0; k < compound.getNumChildShapes(); ++k) {
      if (!compound.getChildShape(k)->isConvex()) continue;
      const auto* part = static_cast<const btConvexShape*>(compound.getChildShape(k));
      // The part moves with the body's translation only, turned as at the step's start.
      btTransform partFrom = from * compound.getChildTransform(k);
      partFrom.setOrigin(partFrom.getOrigin() + (at - from.getOrigin()));
      btTransform partTo = partFrom;
      partTo.setOrigin(partFrom.getOrigin() + reach);
      StaticHit hit(&body, partFrom.getOrigin(), partTo.getOrigin());
      PartSweep(*part, partFrom, partTo, hit, kAllowedPenetration).Run(*getBroadphase());
      // As a share of the leg's own motion.
      const btScalar share = hit.m_closestHitFraction * (length + lookAhead) / length;
      if (hit.hasHit() && share < fraction) {
        fraction = share;
        normal = hit.m_hitNormalWorld.normalized();
      }
    }
    if (fraction == BT_LARGE_FLOAT) {
      at += motion;
      break;
    }
    fraction = std::min<btScalar>(fraction, 1.0f);
    at += motion * fraction;
    btVector3 rest = motion * (1.0f - fraction);
    // Along the axes the body may move only (a locked axis stays as it is).
    rest -= body.getLinearFactor() * normal * std::min<btScalar>(0.0f, rest.dot(normal));
    velocity -= body.getLinearFactor() * normal * std::min<btScalar>(0.0f, velocity.dot(normal));
    motion = rest;
  }
  predicted.setOrigin(at);
  body.setLinearVelocity(velocity);
}

}  // namespace rj
