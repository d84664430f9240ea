// Colliders: Bullet shapes from shape settings, the objects of static colliders and triggers,
// and the point-inside tests used by ray casts.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/engine/log.h"
#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::ColliderRec;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSideFriction = 0.7745967f;
constexpr float kMeshMargin = 0.01f;
// Plane extraction is cubic in the vertex count; larger hulls have no planes, so rays, the
// contained-point test and the separation proofs leave them to Bullet.
constexpr size_t kMaxHullPlaneVertices = 64;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

/// The outward planes n·x + d = 0 of a convex hull's faces: every plane through three of the
/// points with all points on its back side, each face once. Bullet's own extraction drops a plane
/// within 2.6° of one it found before, whatever their offsets; on a long ground slab that dropped
/// the gentle slope at its rear end, and rays and contained-point tests took the slab's top for
/// flat all along.
std::vector<std::array<float, 4>> FacePlanes(const btVector3* points, int count) {
  std::vector<std::array<float, 4>> planes;
  const auto holdsAll = [&](const btVector3& n, float d) {
    for (int i = 0; i < count; ++i) {
      if (n.dot(points[i]) + d > detail::kHullPlaneTolerance) return false;
    }
    return true;
  };
  // The same face found again from other points: the two planes agree at every point.
  const auto known = [&](const btVector3& n, float d) {
    return std::any_of(planes.begin(), planes.end(), [&](const std::array<float, 4>& p) {
      const btVector3 m(p[0], p[1], p[2]);
      if (m.dot(n) < 0.99f) return false;
      for (int i = 0; i < count; ++i) {
        if (std::fabs(n.dot(points[i]) + d - (m.dot(points[i]) + p[3])) > 1e-3f) return false;
      }
      return true;
    });
  };
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      for (int k = j + 1; k < count; ++k) {
        btVector3 n = (points[j] - points[i]).cross(points[k] - points[i]);
        if (n.length2() < 1e-12f) continue;
        n.normalize();
        for (int side = 0; side < 2; ++side, n = -n) {
          const float d = -n.dot(points[i]);
          if (holdsAll(n, d) && !known(n, d)) planes.push_back({n.x(), n.y(), n.z(), d});
        }
      }
    }
  }
  return planes;
}

// The mesh side of a contact, if it is a triangle of a smooth-edged mesh on its own object.
bool IsSmoothTriangle(const btCollisionObjectWrapper* w) {
  if (w->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
  const btCollisionShape* whole = w->getCollisionObject()->getCollisionShape();
  return whole->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
         static_cast<const btBvhTriangleMeshShape*>(whole)->getTriangleInfoMap() != nullptr;
}

// A smooth mesh is the top of a solid: a convex body pressed so deep that its contact would
// push it out through the back of a triangle is pushed out on the front instead, by as much
// as its lowest point lies below the triangle's plane.
void KeepOnFront(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other) {
  const auto* triangle = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
  const btTransform& meshPose = mesh->getWorldTransform();
  btVector3 front;
  triangle->calcNormal(front);
  front = meshPose.getBasis() * front;
  if (cp.m_normalWorldOnB.dot(front) >= 0.0f || !other->getCollisionShape()->isConvex()) return;
  const auto* shape = static_cast<const btConvexShape*>(other->getCollisionShape());
  const btTransform& pose = other->getWorldTransform();
  const btVector3 lowest = pose(shape->localGetSupportingVertex(-front * pose.getBasis()));
  const btScalar distance = front.dot(lowest - meshPose(triangle->m_vertices1[0]));
  cp.m_normalWorldOnB = front;
  cp.m_distance1 = distance;
  cp.m_positionWorldOnA = lowest;
  cp.m_positionWorldOnB = lowest - front * distance;
  cp.m_localPointA = other->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

void SmoothOnB(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other,
               int part, int index) {
  btAdjustInternalEdgeContacts(cp, mesh, other, part, index);
  KeepOnFront(cp, mesh, other);
}

}  // namespace

bool detail::SmoothMeshEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                            const btCollisionObjectWrapper* b, int partB, int indexB) {
  // Bullet's correction takes the mesh as the point's second body (B); a mesh on side A has
  // the point's sides exchanged around the call.
  if (IsSmoothTriangle(b)) {
    SmoothOnB(cp, b, a, partB, indexB);
  } else if (IsSmoothTriangle(a)) {
    const auto swapSides = [&cp] {
      std::swap(cp.m_localPointA, cp.m_localPointB);
      std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
      cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    };
    swapSides();
    SmoothOnB(cp, a, b, partA, indexA);
    swapSides();
  }
  return false;
}

void PhysicsWorld::Impl::BuildShape(ColliderRec& c) {
  ShapeSettings& s = c.settings.shape;
  c.shape.reset();
  c.edgeInfo.reset();
  c.triangles.reset();
  c.hullPlanes.clear();
  switch (s.type) {
    case ShapeType::Box: {
      const btVector3 he(std::fabs(Finite(s.halfExtents.x, 0.5f)), std::fabs(Finite(s.halfExtents.y, 0.5f)),
                         std::fabs(Finite(s.halfExtents.z, 0.5f)));
      auto box = std::make_unique<btBoxShape>(he);
      // Bullet keeps the margin inside the box; thin boxes need a thinner one.
      const float smallest = std::min({he.x(), he.y(), he.z()});
      box->setMargin(std::clamp(smallest * 0.2f, 0.0005f, 0.04f));
      c.volume = 8.0f * he.x() * he.y() * he.z();
      c.shape = std::move(box);
      break;
    }
    case ShapeType::Sphere: {
      const float r = std::max(std::fabs(Finite(s.radius, 0.5f)), 1e-4f);
      c.shape = std::make_unique<btSphereShape>(r);
      c.volume = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ShapeType::Capsule: {
      const float r = std::max(std::fabs(Finite(s.radius, 0.5f)), 1e-4f);
      const float cylinder = std::max(0.0f, std::fabs(Finite(s.height, 2.0f)) - 2.0f * r);
      if (s.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (s.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      c.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case ShapeType::ConvexHull: {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vector3& v : s.mesh.vertices) {
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) hull->addPoint(detail::ToBt(v), false);
      }
      if (hull->getNumPoints() < 4) {
        if (!s.mesh.vertices.empty()) Log::Warning("Physics: convex mesh collider needs at least 4 vertices");
        hull->addPoint(btVector3(0, 0, 0), false);
      }
      hull->recalcLocalAabb();
      hull->setMargin(kMeshMargin);
      if (size_t(hull->getNumPoints()) <= kMaxHullPlaneVertices) {
        c.hullPlanes = FacePlanes(hull->getUnscaledPoints(), hull->getNumPoints());
      }
      c.shape = std::move(hull);
      break;
    }
    case ShapeType::TriangleMesh: {
      auto mesh = std::make_unique<btTriangleMesh>();
      const auto& vs = s.mesh.vertices;
      const auto& is = s.mesh.indices;
      const int n = int(vs.size());
      for (size_t i = 0; i + 2 < is.size(); i += 3) {
        const int a = is[i], b = is[i + 1], d = is[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        mesh->addTriangle(detail::ToBt(vs[a]), detail::ToBt(vs[b]), detail::ToBt(vs[d]), false);
      }
      if (mesh->getNumTriangles() == 0) {
        // A collider without a mesh yet is normal; a mesh without usable triangles is not.
        if (!is.empty()) Log::Warning("Physics: mesh collider has no valid triangles");
        c.shape = std::make_unique<btEmptyShape>();
        break;
      }
      auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      shape->setMargin(kMeshMargin);
      if (s.smoothEdges) {
        c.edgeInfo = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(shape.get(), c.edgeInfo.get());
      }
      c.triangles = std::move(mesh);
      c.shape = std::move(shape);
      break;
    }
  }
  btVector3 lo, hi;
  c.shape->getAabb(btTransform::getIdentity(), lo, hi);
  c.boxHalfExtents = c.shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE ? btVector3(0, 0, 0) : (hi - lo) * 0.5f;
  if (s.type == ShapeType::ConvexHull || s.type == ShapeType::TriangleMesh) {
    c.volume = 8.0f * c.boxHalfExtents.x() * c.boxHalfExtents.y() * c.boxHalfExtents.z();
  }
}

int PhysicsWorld::Impl::ColliderCategory(const ColliderRec& c) const {
  const BodyRec* b = Body(c.body);
  if (c.settings.isTrigger) {
    if (!b) return detail::kStaticTrigger;
    return b->settings.isKinematic ? detail::kKinematicTrigger : detail::kDynamicTrigger;
  }
  if (!b) return detail::kStatic;
  return b->category();
}

btTransform PhysicsWorld::Impl::ColliderWorldTransform(const ColliderRec& c) const {
  const btTransform local = detail::MakeTransform(c.settings.position, c.settings.rotation);
  if (const BodyRec* b = Body(c.body)) return ObjectTransform(*b) * local;
  return local;
}

void PhysicsWorld::Impl::AddColliderObject(ColliderRec& c) {
  if (c.inWorld || !c.enabled || c.solidOnBody()) return;
  const BodyRec* b = Body(c.body);
  if (b && !b->inWorld) return;
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setWorldTransform(ColliderWorldTransform(c));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  o.setUserPointer(&c);
  o.setUserIndex(b ? int(c.body.index) + 1 : 0);
  o.setUserIndex2(detail::kObjectCollider);
  o.setFriction(kSideFriction);
  o.setRestitution(0.0f);
  if (c.settings.isTrigger) {
    // Triggers stay awake so that overlaps with sleeping bodies keep being tested; as
    // kinematic objects they never join a simulation island.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // A smooth-edged mesh has its new contacts corrected (SmoothMeshEdge).
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (c.edgeInfo ? btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : 0));
    o.forceActivationState(ISLAND_SLEEPING);
  }
  const int category = ColliderCategory(c);
  world.addCollisionObject(&o, category, detail::CategoryMask(category));
  c.inWorld = true;
}

void PhysicsWorld::Impl::RemoveColliderObject(ColliderRec& c) {
  if (!c.inWorld) return;
  ForgetMover(*c.object);
  world.removeCollisionObject(c.object.get());
  c.inWorld = false;
}

void PhysicsWorld::Impl::SyncAttachedTriggers(const BodyRec& b) {
  for (uint32_t index : b.colliders) {
    ColliderRec* c = colliders.At(index);
    if (!c || !c->inWorld) continue;
    c->object->setWorldTransform(ColliderWorldTransform(*c));
    Rebound(*c->object);
  }
}

void PhysicsWorld::Impl::DetachFromBody(ColliderRec& c) {
  BodyRec* b = Body(c.body);
  if (!b) return;
  const btTransform worldPose = ColliderWorldTransform(c);
  RemoveColliderObject(c);
  auto it = std::find(b->colliders.begin(), b->colliders.end(), c.id.index);
  if (it != b->colliders.end()) b->colliders.erase(it);
  const bool wasChild = c.childIndex >= 0;
  c.childIndex = -1;
  c.body = {};
  c.settings.position = detail::FromBt(worldPose.getOrigin());
  c.settings.rotation = detail::FromBt(worldPose.getRotation());
  if (wasChild) RebuildBody(*b);
}

detail::ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex2() == detail::kObjectCollider) return static_cast<ColliderRec*>(object->getUserPointer());
  if (object->getUserIndex2() != detail::kObjectBody) return nullptr;
  const auto* b = static_cast<const BodyRec*>(object->getUserPointer());
  if (b->children.empty()) return nullptr;
  // A triangle mesh inside a compound overwrites the child index with a triangle index;
  // such contacts go to the first child.
  const size_t i = childIndex >= 0 && size_t(childIndex) < b->children.size() ? size_t(childIndex) : 0;
  return colliders.At(b->children[i]);
}

const detail::BodyRec* PhysicsWorld::Impl::BodyOf(const btCollisionObject* object) const {
  if (!object) return nullptr;
  if (object->getUserIndex2() == detail::kObjectBody) return static_cast<const BodyRec*>(object->getUserPointer());
  if (object->getUserIndex2() == detail::kObjectCollider) return Body(static_cast<const ColliderRec*>(object->getUserPointer())->body);
  return nullptr;
}

bool PhysicsWorld::Impl::ContainsPoint(const ColliderRec& c, const btVector3& worldPoint) const {
  const ShapeSettings& s = c.settings.shape;
  // A mesh has no inside.
  if (s.type == ShapeType::TriangleMesh) return false;
  const btVector3 p = ColliderWorldTransform(c).invXform(worldPoint);
  switch (s.type) {
    case ShapeType::Box: {
      const btVector3 he = c.boxHalfExtents;
      return std::fabs(p.x()) <= he.x() && std::fabs(p.y()) <= he.y() && std::fabs(p.z()) <= he.z();
    }
    case ShapeType::Sphere:
      return p.length() <= static_cast<const btSphereShape*>(c.shape.get())->getRadius();
    case ShapeType::Capsule: {
      const auto* cap = static_cast<const btCapsuleShape*>(c.shape.get());
      const int up = cap->getUpAxis();
      btVector3 q = p;
      q[up] -= std::clamp(p[up], -cap->getHalfHeight(), cap->getHalfHeight());
      return q.length() <= cap->getRadius();
    }
    case ShapeType::ConvexHull: {
      if (c.hullPlanes.empty()) return false;
      for (const auto& plane : c.hullPlanes) {
        if (plane[0] * p.x() + plane[1] * p.y() + plane[2] * p.z() + plane[3] > 0.0f) return false;
      }
      return true;
    }
    case ShapeType::TriangleMesh:
      return false;
  }
  return false;
}

}  // namespace rj
