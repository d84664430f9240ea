#pragma once
// Colliders: the shapes through which an object takes part in contacts, triggers and ray
// casts. A collider belongs to the nearest Rigidbody on its object or an ancestor (it becomes
// part of that body's compound shape); without one it is static. Sizes scale with the
// transform's lossyScale. The collider's tag and layer are its object's.

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_types.h"

namespace rj {

class PhysicsSystem;
class Rigidbody;

/// Base of the shape colliders. Enabled and on an active object = in the simulation.
class Collider : public Component {
 public:
  /// A trigger reports overlaps (OnTrigger*) and does not push anything.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// The body this collider is part of, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider() = default;
  /// Fills `shape` from the collider's settings for the world scale `scale`.
  virtual void BuildShape(ShapeSettings& shape, Vector3 scale) const = 0;
  /// Offset of the shape's centre in the collider's own frame (local units).
  virtual Vector3 shapeCenter() const { return {}; }
  /// Call after a setting that changes the shape; rebuilds it if simulated.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  bool isTrigger_ = false;
  ColliderId id_;
  std::uint64_t version_ = ~0ull;
  Vector3 pose_;
  Quaternion rotation_;
  Vector3 scale_{1, 1, 1};
  int layer_ = 0;
  int index_ = -1;  // place in the system's list
};

/// A box: `center` and `size` in the object's local units. Defaults: centre 0, size 1.
class BoxCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);

 protected:
  void BuildShape(ShapeSettings& shape, Vector3 scale) const override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  Vector3 size_{1, 1, 1};
};

/// A sphere of `radius` (default 0.5) around `center`; scaled by the largest scale axis.
class SphereCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void BuildShape(ShapeSettings& shape, Vector3 scale) const override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

/// A capsule along local axis `direction` (0 X, 1 Y, 2 Z; default Y): `height` end to end
/// (default 2) and `radius` (default 0.5).
class CapsuleCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);

 protected:
  void BuildShape(ShapeSettings& shape, Vector3 scale) const override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// A triangle mesh (static or kinematic use: ramps, terrain) or, with `convex`, the convex
/// hull of the mesh's vertices (usable on moving bodies). The mesh is shared, not copied.
class MeshCollider : public Collider {
 public:
  const std::shared_ptr<const MeshData>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  /// Triangle mesh of a static collider: bodies ride it as one continuous surface (contacts on
  /// the edges shared by its triangles push along the face's normal) and as the top of a
  /// solid (a body pressed through it is pushed out on top). Off by default.
  bool smoothEdges() const { return smoothEdges_; }
  void SetSmoothEdges(bool smooth);

 protected:
  void BuildShape(ShapeSettings& shape, Vector3 scale) const override;

 private:
  std::shared_ptr<const MeshData> mesh_;
  bool convex_ = false;
  bool smoothEdges_ = false;
};

}  // namespace rj
