/*
 * Keeps the colliders' settings and turns them into shapes for the physics world. A shape setter
 * stores its value and calls ShapeChanged, which has PhysicsSystem rebuild the shape if the
 * collider has an id; without one the value just waits in its field. The BuildShape overrides
 * combine those local sizes with the world scale they are given. The enable, disable and destroy
 * callbacks pass the collider on to PhysicsSystem.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_system.h"

namespace rj {

namespace {
float MaxOf(Vector3 v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (id_) PhysicsSystem::Instance().world().SetColliderTrigger(id_, trigger);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!id_) return nullptr;
  PhysicsSystem& sys = PhysicsSystem::Instance();
  return sys.RigidbodyFor(sys.world().ColliderBody(id_));
}

void Collider::OnEnable() { PhysicsSystem::Instance().Enable(*this); }
void Collider::OnDisable() { PhysicsSystem::Instance().Disable(*this); }
void Collider::OnDestroy() { PhysicsSystem::Instance().Remove(*this); }

void Collider::ShapeChanged() {
  if (id_) PhysicsSystem::Instance().RebuildShape(*this);
}

// ---- Box ----------------------------------------------------------------------------------

void BoxCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider::BuildShape(ShapeSettings& shape, Vector3 scale) const {
  shape.type = ShapeType::Box;
  // Size (2, 1, 4) at scale (1, 3, 1) gives half extents (1, 1.5, 2).
  shape.halfExtents = Vector3::Scale(size_, scale) * 0.5f;
}

// ---- Sphere -------------------------------------------------------------------------------

void SphereCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::BuildShape(ShapeSettings& shape, Vector3 scale) const {
  shape.type = ShapeType::Sphere;
  shape.radius = radius_ * MaxOf(scale);
}

// ---- Capsule ------------------------------------------------------------------------------

void CapsuleCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // BuildShape uses the axis as an index into the scale, so it must stay within 0 to 2; 5 becomes
  // 2.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::BuildShape(ShapeSettings& shape, Vector3 scale) const {
  shape.type = ShapeType::Capsule;
  shape.axis = direction_;
  // The radius follows the larger of the two cross-section scales.
  float radial = 0.0f;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) radial = std::max(radial, scale[i]);
  shape.radius = radius_ * radial;
  // The height includes both caps, so it can't be less than the diameter. Along Y, radius 0.5 and
  // height 2 at scale (3, 1, 1) give radius 1.5 and height 3.
  shape.height = std::max(height_ * scale[direction_], 2.0f * shape.radius);
}

// ---- Mesh ---------------------------------------------------------------------------------

void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

void MeshCollider::SetSmoothEdges(bool smooth) {
  smoothEdges_ = smooth;
  ShapeChanged();
}

void MeshCollider::BuildShape(ShapeSettings& shape, Vector3 scale) const {
  shape.type = convex_ ? ShapeType::ConvexHull : ShapeType::TriangleMesh;
  // A hull ignores the smoothing flag, but the setting is kept and applies again once convex is
  // turned off.
  shape.smoothEdges = smoothEdges_ && !convex_;
  // Cleared before the null check, so a collider without a mesh leaves empty geometry and not what
  // the settings held before.
  shape.mesh.vertices.clear();
  shape.mesh.indices.clear();
  if (!mesh_) return;
  shape.mesh.vertices.reserve(mesh_->vertices.size());
  // The scale goes into a copy of the vertices because the shared mesh is const.
  for (const Vector3& v : mesh_->vertices) shape.mesh.vertices.push_back(Vector3::Scale(v, scale));
  if (!convex_) shape.mesh.indices = mesh_->indices;
}

}  // namespace rj
