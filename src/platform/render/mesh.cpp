/*
 * Bakes several transformed meshes into one and builds boxes with flat-shaded faces. Both gather
 * vertices, normals and triangle indices in local vectors, then move them into a new Mesh through
 * its setters. Each setter raises version_, so a change of geometry can be noticed by comparing
 * versions.
 */
#include "platform/render/mesh.h"

#include <cmath>

#include "platform/engine/log.h"

namespace rj {

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  ++version_;
}

void Mesh::SetTriangles(std::vector<int> t) {
  triangles_ = std::move(t);
  ++version_;
}

namespace {

// The matrix is column-major with the translation in m[12] to m[14]. The bottom row is ignored, so
// only affine transforms are supported.
Vector3 TransformPoint(const float m[16], Vector3 p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Normals go through the inverse transpose of the upper 3x3, which is the
// cofactor matrix up to a scale; the scale goes away when renormalising.
struct NormalMatrix {
  // For a scale of (2, 1, 1) the columns become (1, 0, 0), (0, 2, 0) and (0, 0, 2), so a normal
  // along (1, 1, 0) turns to (1, 2, 0) and stays perpendicular to the stretched surface.
  explicit NormalMatrix(const float m[16]) {
    const Vector3 c0{m[0], m[1], m[2]}, c1{m[4], m[5], m[6]}, c2{m[8], m[9], m[10]};
    // Cofactor matrix columns: the inverse transpose is cof / det.
    r0 = Vector3::Cross(c1, c2);
    r1 = Vector3::Cross(c2, c0);
    r2 = Vector3::Cross(c0, c1);
    // This dot product is the determinant. Dropping the division by it loses only its sign, which
    // is restored here.
    if (Vector3::Dot(c0, r0) < 0) {  // a mirroring matrix would turn the normals inwards
      r0 = -r0;
      r1 = -r1;
      r2 = -r2;
    }
  }
  Vector3 Apply(Vector3 n) const { return (r0 * n.x + r1 * n.y + r2 * n.z).normalized(); }
  Vector3 r0, r1, r2;
};

}  // namespace

std::shared_ptr<Mesh> CombineMeshes(const std::vector<CombineInstance>& instances) {
  std::vector<Vector3> vertices, normals;
  std::vector<int> triangles;
  bool allNormals = true;
  for (const CombineInstance& ci : instances) {
    if (!ci.mesh) continue;
    const Mesh& mesh = *ci.mesh;
    if (!mesh.isReadable()) {
      Log::Warning("Combine mesh: the mesh '" + mesh.name() + "' is not readable and was left out");
      continue;
    }
    // Taken before this mesh's vertices are appended: after a first mesh of 24 vertices, index 2
    // of the second becomes 26.
    const int base = static_cast<int>(vertices.size());
    for (Vector3 v : mesh.vertices()) vertices.push_back(TransformPoint(ci.transform, v));
    if (mesh.normals().size() == mesh.vertices().size() && allNormals) {
      const NormalMatrix nm(ci.transform);
      for (Vector3 n : mesh.normals()) normals.push_back(nm.Apply(n));
    } else if (!mesh.vertices().empty()) {
      // One mesh without matching normals leaves the whole result without them, since a partial
      // list would no longer line up with the vertices.
      allNormals = false;
    }
    for (int index : mesh.triangles()) triangles.push_back(base + index);
  }
  auto out = std::make_shared<Mesh>("Combined Mesh");
  out->SetVertices(std::move(vertices));
  if (allNormals) out->SetNormals(std::move(normals));
  out->SetTriangles(std::move(triangles));
  return out;
}

std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size) {
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> vertices, normals;
  std::vector<int> triangles;
  // Corners are not shared between faces, because each face needs its own normal: 6 * 4 vertices
  // and 6 * 6 indices.
  vertices.reserve(24);
  normals.reserve(24);
  triangles.reserve(36);
  // Each face: its outward normal n and two in-face axes u, v with u × v = n.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const Vector3 n = f[0], u = f[1], v = f[2];
    const int base = static_cast<int>(vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // For size (2, 4, 6), h is (1, 2, 3), and the first corner of the +X face is (1, -1, 1)
      // scaled to (1, -2, 3).
      vertices.push_back(Vector3::Scale(n + u * c[0] + v * c[1], h));
      normals.push_back(n);
    }
    // Both triangles run from u towards v, so the cross product of their edges points along n.
    // Changing the corner order or the face axes would flip them.
    for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
  }
  auto mesh = std::make_shared<Mesh>("Box");
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

}  // namespace rj
