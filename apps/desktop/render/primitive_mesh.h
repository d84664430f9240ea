#pragma once
// Triangle meshes of the built-in primitive shapes, in the sizes MeshRenderer
// documents (each centred on its object's origin), with outward normals.

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace rj::desktop {

/// One mesh vertex: position and unit normal in the object's local space.
struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

/// An indexed triangle list.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// The mesh of `type`. Curved shapes use `segments` steps around their axis
/// (at least 3).
MeshData BuildPrimitiveMesh(PrimitiveType type, int segments = 24);

}  // namespace rj::desktop
