#pragma once
// Transform: position, rotation and scale of a GameObject relative to its
// parent, and the scene hierarchy. Every GameObject owns exactly one; it is
// not in the object's component list. World values are cached and recomputed
// lazily after the transform or one of its ancestors changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace rj {

class GameObject;

/// Frame of reference for Rotate and Translate.
enum class Space { World, Self };

class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  // Local values, relative to the parent (world values for a root).
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  /// Local rotation as Euler angles in degrees, each in [0, 360).
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  /// Sets local position and rotation together (one change).
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // World values. A root's are its local ones; a child's come from its cached
  // world matrix, rebuilt only after it or an ancestor changed.
  Vector3 position() const {
    if (!parent_) return localPosition_;
    if (dirty_) UpdateWorld();
    return {matrix_[12], matrix_[13], matrix_[14]};
  }
  void SetPosition(Vector3 worldPosition);
  Quaternion rotation() const {
    if (!parent_) return localRotation_;
    if (dirty_) UpdateWorld();
    return worldRotation_;
  }
  void SetRotation(Quaternion worldRotation);
  /// World rotation as Euler angles in degrees.
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 deg);
  void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);
  /// Approximate world scale: the product of the local scales up the chain.
  Vector3 lossyScale() const {
    if (!parent_) return localScale_;
    if (dirty_) UpdateWorld();
    return lossyScale_;
  }

  /// World +Z, +X and +Y axes of this transform (unit vectors).
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  /// Rotates so that forward points along `dir` (world), with up near world up.
  void SetForward(Vector3 dir);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents (null makes it a root of its current scene). With
  /// worldPositionStays the world pose is kept, else the local values are.
  /// Parenting to itself or a descendant is refused with an error log.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  /// The topmost ancestor (itself for a root).
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child number i in sibling order; i must be in [0, childCount()).
  Transform* GetChild(int i) const;
  /// Direct child by name, or a path of names separated by '/' ("a/b"); null if absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Children in sibling order (read-only view; changes when the hierarchy changes).
  const std::vector<Transform*>& children() const { return children_; }
  /// Unparents every child (each becomes a root, keeping its world pose).
  void DetachChildren();

  // Space conversions.
  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  /// Rotation only (ignores scale).
  Vector3 TransformDirection(Vector3 localDir) const { return rotation() * localDir; }
  Vector3 InverseTransformDirection(Vector3 worldDir) const;
  /// Rotation and scale, no translation.
  Vector3 TransformVector(Vector3 localVector) const;
  Vector3 InverseTransformVector(Vector3 worldVector) const;

  // Motion helpers.
  /// Rotates by Euler angles (degrees) about the local axes (Self) or world axes.
  void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float angleDeg, Space relativeTo = Space::Self);
  /// Moves along the local axes (Self) or world axes.
  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  /// Rotates so forward points at the target's world position.
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up());
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

  /// Counter that grows whenever the world pose of this transform may have
  /// changed (a local change here or on any ancestor, or a re-parent). Compare
  /// with a stored value to detect moves made by someone else.
  std::uint64_t version() const {
    std::uint64_t v = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) v = v < t->stamp_ ? t->stamp_ : v;
    return v;
  }
  /// The newest version of any transform: unchanged while no transform changes.
  static std::uint64_t latestVersion();
  /// The same counter over this transform and its ancestors below `ancestor`
  /// (the whole chain when `ancestor` is not one of them): what moved this
  /// transform relative to `ancestor`.
  std::uint64_t versionBelow(const Transform& ancestor) const;
  /// Counter that grows whenever the scale of this transform or an ancestor is
  /// set, or one of them is re-parented: the changes that alter the world frame
  /// other than by moving or turning it.
  std::uint64_t scaleVersion() const;
  /// Counter that grows whenever this transform or one below it is
  /// re-parented (here or away), moved among its siblings or has its local
  /// scale set: the changes that reshape a hierarchy other than moving or
  /// turning its parts. Creating or destroying objects does not count. A
  /// root's value thus tells whether anything in its whole tree was reshaped.
  std::uint64_t structureVersion() const { return structureStamp_; }
  /// Local-to-world matrix, 4x4 column-major (out[12..14] is the position).
  void WorldMatrix(float out[16]) const;

 private:
  friend class GameObject;
  friend struct EngineAccess;
  explicit Transform(GameObject* owner) : gameObject_(owner) {}

  void Changed();
  /// Stamps this transform and its ancestors with a new structure stamp.
  void StructureChanged();
  void MarkDirty();
  void UpdateWorld() const;
  void SetParentInternal(Transform* newParent, bool worldPositionStays);

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  std::uint64_t stamp_ = 0;
  std::uint64_t scaleStamp_ = 0;
  std::uint64_t structureStamp_ = 0;

  // Cached world values; valid while !dirty_. The local matrix is valid while !localStale_.
  mutable bool dirty_ = true;
  mutable bool localStale_ = true;
  mutable float local_[16] = {};
  mutable Quaternion worldRotation_{};
  mutable Vector3 lossyScale_{1, 1, 1};
  mutable float matrix_[16] = {};
};

}  // namespace rj
