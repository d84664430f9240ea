/*
 * Keeps a tree of transforms whose local position, rotation and scale are the source of truth,
 * with world values cached. Setters write local values, then Changed stamps the transform and
 * marks its subtree dirty; the next world read runs UpdateWorld, which rebuilds ancestors first.
 * World-space setters convert through the parent and end in the local ones. Stamps let other code
 * detect movement, scaling or restructuring by comparing numbers. Objects without a parent are
 * ordered in their scene's root list, so sibling and parenting code handles both lists.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine/engine_state.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace rj {
namespace {

// Stamps only grow, so version() (the largest stamp up the chain) grows with
// every change anywhere above a transform.
std::uint64_t g_stamp = 0;
// The same for structure stamps (see structureVersion), which go up the chain.
std::uint64_t g_structureStamp = 0;

// Column-major 4x4: m[col * 4 + row].
void Trs(Vector3 p, Quaternion q, Vector3 s, float* m) {
  // The formula holds for unit quaternions only, which is why the rotation setters normalize. Each
  // rotation column is multiplied by one scale component, so scale acts before rotation, and
  // translation sits in elements 12 to 14.
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  m[0] = (1 - 2 * (yy + zz)) * s.x;
  m[1] = (2 * (xy + wz)) * s.x;
  m[2] = (2 * (xz - wy)) * s.x;
  m[3] = 0;
  m[4] = (2 * (xy - wz)) * s.y;
  m[5] = (1 - 2 * (xx + zz)) * s.y;
  m[6] = (2 * (yz + wx)) * s.y;
  m[7] = 0;
  m[8] = (2 * (xz + wy)) * s.z;
  m[9] = (2 * (yz - wx)) * s.z;
  m[10] = (1 - 2 * (xx + yy)) * s.z;
  m[11] = 0;
  m[12] = p.x;
  m[13] = p.y;
  m[14] = p.z;
  m[15] = 1;
}

// out = a * b. Each element is summed from 0 over k = 0..3 in that order, the
// four rows of a column side by side: the same roundings as one element at a time.
void Multiply(const float* a, const float* b, float* out) {
  using Column = float __attribute__((vector_size(16)));
  Column col[4];
  // Copying through memcpy puts no 16-byte alignment demand on the caller's float arrays.
  std::memcpy(col, a, sizeof col);
  for (int c = 0; c < 4; ++c) {
    const float* bc = b + c * 4;
    const Column zero = {0, 0, 0, 0};
    // The leading zero is not redundant: it turns a sum of negative zeros into +0, as a scalar
    // loop starting from 0 would.
    const Column v = zero + col[0] * bc[0] + col[1] * bc[1] + col[2] * bc[2] + col[3] * bc[3];
    std::memcpy(out + c * 4, &v, sizeof v);
  }
}

// Applies the upper 3x3 alone, without translation; TransformPoint adds that itself.
Vector3 Apply3(const float* m, Vector3 v) {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Solves M3 * x = v for the upper 3x3 of a column-major matrix; zero for a singular matrix.
Vector3 Solve3(const float* m, Vector3 v) {
  const float a = m[0], b = m[4], c = m[8];
  const float d = m[1], e = m[5], f = m[9];
  const float g = m[2], h = m[6], i = m[10];
  // Cofactors of the first row, used both for the determinant and for the inverse.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // One zero scale axis makes the determinant 0, and a uniform scale of 1e-11 gives about 1e-33,
  // so both return zero instead of dividing.
  if (std::fabs(det) < 1e-30f) return Vector3::zero();
  const float inv = 1.0f / det;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  // Inverse = adjugate^T / det.
  return {(A * v.x + D * v.y + G * v.z) * inv, (B * v.x + E * v.y + H * v.z) * inv,
          (C * v.x + F * v.y + I * v.z) * inv};
}

// Used when reparenting: a parent axis of scale 0 yields local scale 0 rather than infinity.
float SafeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

}  // namespace

// Only this transform gets the new stamp. Descendants are marked dirty but not stamped, so version
// queries have to walk up the chain to notice the change.
void Transform::Changed() {
  stamp_ = ++g_stamp;
  localStale_ = true;
  MarkDirty();
}

// Writes one stamp to this transform and every ancestor, so comparing a single number on an
// ancestor reveals a change anywhere below it.
void Transform::StructureChanged() {
  const std::uint64_t s = ++g_structureStamp;
  for (Transform* t = this; t; t = t->parent_) t->structureStamp_ = s;
}

void Transform::MarkDirty() {
  // A dirty transform's descendants are all dirty already, so the walk stops there.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

// Cleans the parent before clearing its own flag, so a clean transform never has a dirty ancestor;
// MarkDirty's early stop depends on that. Although const, it writes the caches of this transform
// and its ancestors.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Most rebuilds follow a move above (a body under its parent): the local matrix stands.
  if (localStale_) {
    Trs(localPosition_, localRotation_, localScale_, local_);
    localStale_ = false;
  }
  if (parent_) {
    parent_->UpdateWorld();
    Multiply(parent_->matrix_, local_, matrix_);
    // Normalizing at each level keeps rounding errors from building up down a deep chain.
    worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
    // A per-axis product cannot express the shear of a rotated child under a non-uniformly scaled
    // parent; matrix_ does carry it, so the two can differ there.
    lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
  } else {
    std::copy(local_, local_ + 16, matrix_);
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Changed();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  Changed();
}
void Transform::SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Changed();
  // Must follow Changed, which creates the stamp being copied. Scale stamps thus come from the
  // same counter as movement stamps.
  scaleStamp_ = stamp_;
  StructureChanged();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q.normalized();
  Changed();
}

// Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local (2, 0,
// 0). If the parent's matrix is singular, the local position becomes zero.
void Transform::SetPosition(Vector3 worldPosition) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition);
}
void Transform::SetRotation(Quaternion worldRotation) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * worldRotation : worldRotation);
}
void Transform::SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
// Sets both parts with a single Changed call, so the pair costs one stamp instead of two.
void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation) {
  if (parent_) {
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(worldPosition),
                                Quaternion::Inverse(parent_->rotation()) * worldRotation);
  } else {
    SetLocalPositionAndRotation(worldPosition, worldRotation);
  }
}
void Transform::SetForward(Vector3 dir) {
  // The limit is on the squared length, so directions shorter than 1e-6 leave the rotation as it
  // was.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, Vector3::up()));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) {
    Log::Error("Transform child out of bounds");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(i)];
}

// Walks the path one name at a time, starting with direct children. The first child with a
// matching name is taken and there is no backtracking: for "a/b", if the first "a" has no "b", the
// result is null even when a later "a" has one. An empty path gives null, and "a/" finds "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject_->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

// A transform counts as a child of itself here; SetParent relies on that to refuse itself as
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else {
    // The root list holds game objects, not transforms, hence the separate search.
    const auto& roots = EngineAccess::Roots(*EngineAccess::SceneOf(*gameObject_));
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject_) return static_cast<int>(i);
    return 0;
  }
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  StructureChanged();
  auto move = [index](auto& list, auto item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, when the list holds just the other siblings: with three in all,
    // index 5 becomes 2, the last place.
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, item);
  };
  if (parent_) {
    move(parent_->children_, this);
  } else {
    move(EngineAccess::Roots(*EngineAccess::SceneOf(*gameObject_)), gameObject_);
  }
}

void Transform::SetAsLastSibling() {
  // The full count is one past the last index; SetSiblingIndex removes the item first and clamps,
  // so it lands at the end.
  SetSiblingIndex(parent_ ? parent_->childCount()
                          : static_cast<int>(EngineAccess::Roots(*EngineAccess::SceneOf(*gameObject_)).size()));
}

// Each SetParent call removes the child from children_, which is what ends the loop. Working from
// the back appends children to the scene's roots in reverse: A, B become B, A.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // Choosing the current parent again does nothing, so the sibling order is kept.
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot make '" + gameObject_->name() + "' a child of itself or of one of its descendants");
    return;
  }
  SetParentInternal(newParent, worldPositionStays);
  // Notifies after relinking is complete. SetParentInternal does not do this itself, so anything
  // calling it directly must account for that.
  EngineAccess::HierarchyChanged(*gameObject_);
}

void Transform::SetParentInternal(Transform* newParent, bool worldPositionStays) {
  // World values must be read while the old parent is still linked, since they are derived from
  // it.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  Scene* scene = EngineAccess::SceneOf(*gameObject_);
  if (parent_) {
    // Stamps the old ancestors before parent_ changes; the StructureChanged call at the end
    // reaches only the new chain.
    parent_->StructureChanged();
    std::erase(parent_->children_, this);
  } else if (scene) {
    std::erase(EngineAccess::Roots(*scene), gameObject_);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    // The whole subtree moves to the new parent's scene, which may differ from the old one.
    EngineAccess::SetSceneRecursive(*gameObject_, EngineAccess::SceneOf(*newParent->gameObject_));
  } else if (scene) {
    EngineAccess::Roots(*scene).push_back(gameObject_);
  }

  // When false, the local values are kept and the object moves to wherever the new parent puts
  // them.
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(worldPos);
      localRotation_ = (Quaternion::Inverse(newParent->rotation()) * worldRot).normalized();
      const Vector3 ps = newParent->lossyScale();
      // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent's scale
      // is 0 becomes 0, so its world scale is not preserved.
      localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // force the walk below to reach every descendant
  Changed();
  // Renewed even if the local scale is unchanged, because the new ancestors may scale differently;
  // without it scaleVersion() could stay the same or even drop.
  scaleStamp_ = stamp_;
  StructureChanged();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  UpdateWorld();
  return Apply3(matrix_, p) + Vector3(matrix_[12], matrix_[13], matrix_[14]);
}
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  UpdateWorld();
  // Undoes TransformPoint in reverse order: translation is subtracted first, then rotation and
  // scale are solved for.
  return Solve3(matrix_, w - Vector3(matrix_[12], matrix_[13], matrix_[14]));
}
Vector3 Transform::InverseTransformDirection(Vector3 worldDir) const {
  // Uses rotation alone, so the length is kept, unlike InverseTransformVector, which also undoes
  // scale.
  return Quaternion::Inverse(rotation()) * worldDir;
}
Vector3 Transform::TransformVector(Vector3 v) const {
  UpdateWorld();
  return Apply3(matrix_, v);
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
  UpdateWorld();
  return Solve3(matrix_, v);
}

void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
  const Quaternion q = Quaternion::Euler(eulerDeg);
  // Multiplying on the right turns about the transform's own axes; on the left, about the world
  // axes.
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}
void Transform::Rotate(Vector3 axis, float angleDeg, Space relativeTo) {
  const Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}
void Transform::Translate(Vector3 delta, Space relativeTo) {
  // Either way the offset is added in world space, and SetPosition converts the sum back to local.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::LookAt(const Transform& target, Vector3 worldUp) { LookAt(target.position(), worldUp); }
void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  const Vector3 dir = worldPosition - position();
  // A target closer than 1e-6 gives no usable direction, so the rotation is left alone.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// If this equals a remembered value, no transform has been stamped since, which saves walking any
// chain.
std::uint64_t Transform::latestVersion() { return g_stamp; }

// Leaves out the ancestor's own stamp and those above it, so moving the ancestor does not count as
// a change relative to it. If ancestor is not on the chain, the walk runs to the root.
std::uint64_t Transform::versionBelow(const Transform& ancestor) const {
  std::uint64_t v = 0;
  for (const Transform* t = this; t && t != &ancestor; t = t->parent_) v = std::max(v, t->stamp_);
  return v;
}

// Includes every ancestor, since scaling any of them alters this transform's world scale.
std::uint64_t Transform::scaleVersion() const {
  std::uint64_t v = 0;
  for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->scaleStamp_);
  return v;
}

// Copies the matrix in column-major order, so later changes to the transform do not reach the
// caller's array.
void Transform::WorldMatrix(float out[16]) const {
  UpdateWorld();
  std::copy(matrix_, matrix_ + 16, out);
}

}  // namespace rj
