// Ray casts: the closest hit with layer and trigger filters, skipping colliders that contain
// the ray's origin.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::ColliderRec;

namespace {

constexpr float kMaxRayLength = 1e6f;

struct ClosestHit : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* w = nullptr;
  btVector3 from, to;
  uint32_t layerMask = 0xffffffffu;
  bool includeTriggers = true;
  const ColliderRec* hitCollider = nullptr;
  btVector3 normal{0, 0, 0};

  bool Accepts(const ColliderRec& c) const {
    if (!c.enabled) return false;
    if (c.settings.isTrigger && !includeTriggers) return false;
    const int layer = c.settings.layer;
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return false;
    return true;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex2() == detail::kObjectCollider) return Accepts(*static_cast<const ColliderRec*>(o->getUserPointer()));
    return o->getUserIndex2() == detail::kObjectBody;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    const ColliderRec* c = w->ColliderOf(r.m_collisionObject, child);
    if (!c || !Accepts(*c) || w->ContainsPoint(*c, from)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hitCollider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RayResult& hit,
                           uint32_t layerMask, bool includeTriggers) const {
  const Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  const float length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
  ClosestHit cb;
  cb.w = impl_.get();
  cb.from = detail::ToBt(origin);
  cb.to = detail::ToBt(origin + dir * length);
  cb.layerMask = layerMask;
  cb.includeTriggers = includeTriggers;
  // Meshes are one-sided, as the level's ramps and ground expect.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->world.rayTest(cb.from, cb.to, cb);
  if (!cb.hitCollider) return false;
  hit.collider = cb.hitCollider->id;
  hit.body = cb.hitCollider->body;
  hit.userData = cb.hitCollider->settings.userData;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = detail::FromBt(cb.normal.normalized());
  return true;
}

void* detail::WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  struct WheelHit : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* w;
    const BodyRec* chassis;
    const ColliderRec* hitCollider = nullptr;
    WheelHit(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == chassis->rb.get() || !o->hasContactResponse()) return false;
      return o->getUserIndex2() == kObjectBody || o->getUserIndex2() == kObjectCollider;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      const ColliderRec* c = w->ColliderOf(r.m_collisionObject, child);
      if (!c) return m_closestHitFraction;
      hitCollider = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  WheelHit cb(from, to);
  cb.w = world;
  cb.chassis = chassis;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  world->world.rayTest(from, to, cb);
  hits.push_back(cb.hasHit() && cb.hitCollider ? cb.hitCollider->id : ColliderId{});
  if (!cb.hasHit()) return nullptr;
  result.m_hitPointInWorld = cb.m_hitPointWorld;
  result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

}  // namespace rj
