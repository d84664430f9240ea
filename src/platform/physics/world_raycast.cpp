// Ray casts: the closest hit, or any hit, with layer and trigger filters, skipping colliders that contain
// the ray's origin.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::ColliderRec;

namespace {

constexpr float kMaxRayLength = 1e6f;

// Ray against a box given by its world transform and half extents; `fraction` along from→to.
// A ray starting inside reports fraction 0, facing back along the ray.
bool RayBox(const btTransform& t, const btVector3& halfExtents, const btVector3& from, const btVector3& to,
            float& fraction, btVector3& normal) {
  const btVector3 p = t.invXform(from);
  const btVector3 d = t.invXform(to) - p;
  float enter = 0.0f, leave = 1.0f;
  int axis = -1;
  float side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(p[i]) > halfExtents[i]) return false;
      continue;
    }
    float t1 = (-halfExtents[i] - p[i]) / d[i];
    float t2 = (halfExtents[i] - p[i]) / d[i];
    float faceSign = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      faceSign = 1.0f;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      side = faceSign;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  fraction = enter;
  if (axis < 0) {
    normal = (from - to).normalized();
    return true;
  }
  btVector3 local(0, 0, 0);
  local[axis] = side;
  normal = t.getBasis() * local;
  return true;
}

// Ray against a convex hull given by its outward face planes (n·x + d ≤ 0 inside, in the
// hull's frame `t`), grown by `margin`; same conventions as RayBox.
bool RayHull(const btTransform& t, const std::vector<std::array<float, 4>>& planes, float margin, const btVector3& from,
             const btVector3& to, float& fraction, btVector3& normal) {
  const btVector3 p = t.invXform(from);
  const btVector3 d = t.invXform(to) - p;
  float enter = 0.0f, leave = 1.0f;
  const std::array<float, 4>* entered = nullptr;
  for (const auto& plane : planes) {
    const btVector3 n(plane[0], plane[1], plane[2]);
    const float outside = n.dot(p) + plane[3] - margin;  // > 0: the origin is beyond this face
    const float along = n.dot(d);
    if (std::fabs(along) < 1e-12f) {
      if (outside > 0.0f) return false;
      continue;
    }
    const float at = -outside / along;
    if (along < 0.0f) {
      if (at > enter) {
        enter = at;
        entered = &plane;
      }
    } else {
      leave = std::min(leave, at);
    }
    if (enter > leave) return false;
  }
  fraction = enter;
  normal = entered ? t.getBasis() * btVector3((*entered)[0], (*entered)[1], (*entered)[2]) : (from - to).normalized();
  return true;
}

// A ray against an object whose faces are known (boxes, and convex hulls with their planes),
// grown by `grow` on every side: false when the object has none, else `hit` tells whether the
// ray meets it. An exact test of the faces is far cheaper than Bullet's convex cast.
bool RayFaces(const PhysicsWorld::Impl& w, const btCollisionObject* o, const btVector3& from, const btVector3& to,
              float grow, bool& hit, float& fraction, btVector3& normal) {
  const btCollisionShape* shape = o->getCollisionShape();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 halfExtents = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    hit = RayBox(o->getWorldTransform(), halfExtents + btVector3(grow, grow, grow), from, to, fraction, normal);
    return true;
  }
  if (shape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) return false;
  const ColliderRec* hull = w.ColliderOf(o, 0);
  if (!hull || hull->hullPlanes.empty()) return false;
  hit = RayHull(o->getWorldTransform(), hull->hullPlanes, shape->getMargin() + grow, from, to, fraction, normal);
  return true;
}

struct RayHits : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* w = nullptr;
  btVector3 from, to;
  uint32_t layerMask = 0xffffffffu;
  bool includeTriggers = true;
  /// Stop at the first hit accepted instead of looking on for a closer one.
  bool anyHit = false;
  const ColliderRec* hitCollider = nullptr;
  btVector3 normal{0, 0, 0};

  bool Accepts(const ColliderRec& c) const {
    if (!c.enabled) return false;
    if (c.settings.isTrigger && !includeTriggers) return false;
    const int layer = c.settings.layer;
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return false;
    return true;
  }

  // Whether the collider holds the ray's origin. The answer for the last collider asked is
  // kept: the object a ray is cast against was asked just before, and its hit asks again.
  bool HoldsOrigin(const ColliderRec& c) const {
    if (&c != asked_) {
      asked_ = &c;
      holds_ = w->ContainsPoint(c, from);
    }
    return holds_;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex2() == detail::kObjectCollider) return Accepts(*static_cast<const ColliderRec*>(o->getUserPointer()));
    return o->getUserIndex2() == detail::kObjectBody;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    const ColliderRec* c = w->ColliderOf(r.m_collisionObject, child);
    if (!c || !Accepts(*c) || HoldsOrigin(*c)) return m_closestHitFraction;
    TakeHit(r.m_collisionObject, *c, r.m_hitFraction,
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    // A mesh's remaining triangles are tested only against fractions below the one returned.
    return anyHit ? 0.0f : r.m_hitFraction;
  }

  /// The hit found so far: `c` of `object`, at `fraction` along the ray, facing `worldNormal`.
  void TakeHit(const btCollisionObject* object, const ColliderRec& c, float fraction, const btVector3& worldNormal) {
    m_closestHitFraction = fraction;
    m_collisionObject = object;
    hitCollider = &c;
    normal = worldNormal;
  }

 private:
  mutable const ColliderRec* asked_ = nullptr;
  mutable bool holds_ = false;
};

// Walks the broadphase trees along a ray as Bullet's own world ray test does, leaving out the
// objects whose hits the query would reject or that the ray cannot reach before its closest
// hit so far. Boxes and hulls are answered from their faces, meshes by Bullet's triangle test,
// both as the walk meets them. A query for any hit stops at the first one, and sets the
// objects whose faces are not known (bodies, round shapes), whose convex casts cost the most,
// aside until everything else has missed.
class RayWalk final : public btBroadphaseRayCallback {
 public:
  RayWalk(const PhysicsWorld::Impl& world, RayHits& hit) : w_(world), cb_(hit) {
    fromT_ = btTransform(btQuaternion::getIdentity(), cb_.from);
    toT_ = btTransform(btQuaternion::getIdentity(), cb_.to);
    // Raycast has ruled out a ray without length.
    const btVector3 dir = (cb_.to - cb_.from).normalized();
    detail::AimBroadphaseWalk(*this, dir, dir.dot(cb_.to - cb_.from));
  }

  // Visits the leaves of one tree whose bounds the ray crosses, in the order of Bullet's own
  // walk; false once nothing more can change the answer.
  bool Walk(const btDbvt& tree) {
    if (!tree.m_root) return true;
    thread_local std::vector<const btDbvtNode*> stack;
    stack.clear();
    stack.push_back(tree.m_root);
    btVector3 bounds[2];
    do {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      bounds[0] = node->volume.Mins();
      bounds[1] = node->volume.Maxs();
      btScalar tmin = 1.0f;
      if (!btRayAabb2(cb_.from, m_rayDirectionInverse, m_signs, bounds, tmin, 0.0f, m_lambda_max)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        if (!Visit(static_cast<btCollisionObject*>(proxy->m_clientObject))) return false;
      }
    } while (!stack.empty());
    return true;
  }

  // Decides the objects an any-hit query set aside.
  void CastSetAside() {
    for (int i = 0; i < numSetAside_ && !Finished(); ++i) CastUnlessHolding(setAside_[i]);
  }

 private:
  bool Finished() const { return cb_.m_closestHitFraction == 0.0f || (cb_.anyHit && cb_.hitCollider); }

  // What Bullet's own walk would hand each leaf to; Walk() visits them itself.
  bool process(const btBroadphaseProxy* proxy) override {
    return Visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }

  bool Visit(btCollisionObject* o) {
    if (!cb_.needsCollision(o->getBroadphaseHandle())) return true;
    bool hit;
    float fraction;
    btVector3 normal;
    // The faces answer exactly where the ray meets the solid as collisions see it (the core
    // grown by its margin), as the wheels' rays take it. Bullet's convex cast is an iteration
    // that gives up on large hulls: it missed a ground slab 0.6 m under a ray's origin.
    if (RayFaces(w_, o, cb_.from, cb_.to, 0.0f, hit, fraction, normal)) {
      const ColliderRec* c = w_.ColliderOf(o, 0);
      if (c && hit && fraction < cb_.m_closestHitFraction && !cb_.HoldsOrigin(*c)) cb_.TakeHit(o, *c, fraction, normal);
      return !Finished();
    }
    if (cb_.anyHit && !o->getCollisionShape()->isConcave() && numSetAside_ < kHeldBack) {
      setAside_[numSetAside_++] = o;
      return true;
    }
    CastUnlessHolding(o);
    return !Finished();
  }

  // Every collider of the object holds the ray's origin: its hits are all rejected.
  bool HoldsOrigin(const btCollisionObject* o) const {
    if (o->getUserIndex2() == detail::kObjectCollider) {
      return cb_.HoldsOrigin(*static_cast<const ColliderRec*>(o->getUserPointer()));
    }
    const BodyRec* b = w_.BodyOf(o);
    if (!b) return false;
    return std::all_of(b->children.begin(), b->children.end(),
                       [&](uint32_t index) { return cb_.HoldsOrigin(*w_.colliders.At(index)); });
  }

  void CastUnlessHolding(btCollisionObject* o) const {
    if (HoldsOrigin(o)) return;
    btCollisionWorld::rayTestSingle(fromT_, toT_, o, o->getCollisionShape(), o->getWorldTransform(), cb_);
  }

  const PhysicsWorld::Impl& w_;
  RayHits& cb_;
  btTransform fromT_, toT_;
  // Objects set aside past this count are decided as the walk meets them.
  static constexpr int kHeldBack = 16;
  std::array<btCollisionObject*, kHeldBack> setAside_;
  int numSetAside_ = 0;
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RayResult& hit,
                           uint32_t layerMask, bool includeTriggers, RayQuery query) const {
  const Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  const float length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
  RayHits cb;
  cb.w = impl_.get();
  cb.from = detail::ToBt(origin);
  cb.to = detail::ToBt(origin + dir * length);
  cb.layerMask = layerMask;
  cb.includeTriggers = includeTriggers;
  cb.anyHit = query == RayQuery::Any;
  // Meshes are one-sided, as the level's ramps and ground expect.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  RayWalk walk(*impl_, cb);
  // Bullet's order: moving objects, then still ones. Any hit will do: the level first.
  const btDbvt* sets = impl_->broadphase.m_sets;
  const bool walked = cb.anyHit ? walk.Walk(sets[1]) && walk.Walk(sets[0]) : walk.Walk(sets[0]) && walk.Walk(sets[1]);
  if (walked) walk.CastSetAside();
  if (!cb.hitCollider) return false;
  hit.collider = cb.hitCollider->id;
  hit.body = cb.hitCollider->body;
  hit.userData = cb.hitCollider->settings.userData;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = detail::FromBt(cb.normal.normalized());
  return true;
}

void detail::WheelRaycaster::GatherCandidates() {
  // Bullet has placed every wheel's ray before it casts the first one.
  struct Collect : btBroadphaseAabbCallback {
    const BodyRec* chassis;
    std::vector<btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      const int kind = o->getUserIndex2();
      if (o != chassis->rb.get() && o->hasContactResponse() && (kind == kObjectBody || kind == kObjectCollider)) {
        out->push_back(o);
      }
      return true;
    }
  };
  candidates.clear();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < vehicle->getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle->getWheelInfo(i);
    const btVector3& from = w.m_raycastInfo.m_hardPointWS;
    const btVector3 to = from + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
    lo.setMin(from);
    lo.setMin(to);
    hi.setMax(from);
    hi.setMax(to);
  }
  Collect cb;
  cb.chassis = chassis;
  cb.out = &candidates;
  world->world.getBroadphase()->aabbTest(lo, hi, cb);
  // The broadphase's order depends on its tree; ours must not.
  std::sort(candidates.begin(), candidates.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getBroadphaseHandle()->m_uniqueId < b->getBroadphaseHandle()->m_uniqueId;
  });
}

void* detail::WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  struct WheelHit : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* w;
    const ColliderRec* hitCollider = nullptr;
    WheelHit(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      const ColliderRec* c = w->ColliderOf(r.m_collisionObject, child);
      if (!c) return m_closestHitFraction;
      hitCollider = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  if (hits.empty()) GatherCandidates();
  WheelHit cb(from, to);
  cb.w = world;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  for (btCollisionObject* o : candidates) {
    bool hit;
    float fraction;
    btVector3 normal;
    if (RayFaces(*world, o, from, to, 0.0f, hit, fraction, normal)) {
      if (hit && fraction < cb.m_closestHitFraction) {
        cb.m_closestHitFraction = fraction;
        cb.m_collisionObject = o;
        cb.m_hitNormalWorld = normal;
        cb.m_hitPointWorld = from.lerp(to, fraction);
        cb.hitCollider = world->ColliderOf(o, 0);
      }
      continue;
    }
    btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
  }
  hits.push_back(cb.hasHit() && cb.hitCollider ? cb.hitCollider->id : ColliderId{});
  if (!cb.hasHit()) return nullptr;
  result.m_hitPointInWorld = cb.m_hitPointWorld;
  result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

}  // namespace rj
