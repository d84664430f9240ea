#pragma once
// Mesh: triangle geometry a MeshFilter holds for drawing, shared between the
// filters that use it, and the combining of several placed meshes into one.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/vector.h"

namespace rj {

/// Vertices, optional per-vertex normals and a triangle list (three vertex
/// indices per triangle). The front of a triangle is the side
/// (v1 − v0) × (v2 − v0) points to, as for MeshData.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> v);
  /// Either empty or one normal per vertex.
  const std::vector<Vector3>& normals() const { return normals_; }
  void SetNormals(std::vector<Vector3> n);
  const std::vector<int>& triangles() const { return triangles_; }
  void SetTriangles(std::vector<int> t);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  /// Whether code may read the geometry (a mesh uploaded for drawing only is
  /// not). Combining skips meshes that are not readable.
  bool isReadable() const { return readable_; }
  void SetReadable(bool readable) { readable_ = readable; }

  /// Grows with every change of the geometry, so a renderer can tell when its
  /// uploaded copy is stale.
  std::uint64_t version() const { return version_; }

 private:
  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<int> triangles_;
  bool readable_ = true;
  std::uint64_t version_ = 0;
};

/// One mesh placed for combining: `transform` is a 4x4 column-major matrix
/// (as Transform::WorldMatrix writes it) taking its vertices into the
/// combined mesh's space.
struct CombineInstance {
  std::shared_ptr<const Mesh> mesh;
  float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

/// Appends every instance's geometry, placed by its matrix, into one new mesh
/// (normals by the inverse transpose, renormalised). Normals are kept only when
/// every combined mesh has them. Empty instances are skipped; a mesh that is
/// not readable is skipped with the warning
/// "Combine mesh: the mesh '<name>' is not readable and was left out".
std::shared_ptr<Mesh> CombineMeshes(const std::vector<CombineInstance>& instances);

/// A box of `size` centred on the origin, 24 vertices (four per face, with the
/// face's normal) and 12 triangles facing out: the geometry of the Box primitive.
std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size = Vector3::one());

}  // namespace rj
