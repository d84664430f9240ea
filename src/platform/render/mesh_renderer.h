#pragma once
// MeshRenderer: draws one of the built-in primitive shapes with a material,
// sized by its object's transform; when its object has a MeshFilter holding a
// mesh, that mesh is drawn instead of the shape.

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"

namespace rj {

/// Built-in shapes, each centred on the object's origin in its local space:
/// Box 1×1×1; Sphere diameter 1; Cylinder diameter 1, height 2 along Y;
/// Capsule diameter 1, height 2 along Y; Wedge a 1×1×1 ramp rising from
/// y 0 at z −0.5 to y 1 at z +0.5 (base at y −0.5, top edge at +0.5); Quad
/// 1×1 in the XY plane facing −Z; Plane 10×10 in the XZ plane facing +Y.
enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Wedge, Quad, Plane };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType primitive, Material material = Material(Color::white()))
      : primitive_(primitive), material_(std::move(material)) {}

  PrimitiveType primitive() const { return primitive_; }
  void SetPrimitive(PrimitiveType p) { primitive_ = p; }

  /// This renderer's own material (changing it affects no other renderer).
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterial(Material m) { material_ = std::move(m); }

  bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool v) { castShadows_ = v; }

  /// Every enabled renderer on an active object (for drawing).
  static const std::vector<MeshRenderer*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  PrimitiveType primitive_ = PrimitiveType::Box;
  Material material_{Color::white()};
  bool castShadows_ = true;
};

}  // namespace rj
