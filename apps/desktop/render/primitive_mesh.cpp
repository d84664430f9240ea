/*
 * Builds indexed triangle meshes by appending faces, swept outlines and discs to one growing
 * vertex and index list. Flat shapes go through a polygon fan; round ones describe a half outline
 * as radius and height, which is swept about the Y axis. Indices are absolute, so a helper that
 * emits triangles works from the index of its own first vertex. Flat faces do not share corners,
 * which keeps the edges between them sharp.
 */
#include "render/primitive_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace rj::desktop {

namespace {

struct Builder {
  MeshData mesh;

  std::uint32_t Vertex(Vector3 p, Vector3 n) {
    mesh.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  /// A flat polygon (convex, corners in order) with one normal.
  void Face(std::initializer_list<Vector3> corners, Vector3 normal) {
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vector3 p : corners) Vertex(p, normal);
    // Fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), three give one
    // triangle, all offset by `first`.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) Triangle(first, first + i, first + i + 1);
  }
};

void AddBox(Builder& b) {
  const float h = 0.5f;
  b.Face({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
  b.Face({{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}, {-1, 0, 0});
  b.Face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
  b.Face({{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, {0, -1, 0});
  b.Face({{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, {0, 0, 1});
  b.Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
}

/// A ring strip of a surface of revolution about Y: profile points (radius,
/// height) with their profile normals (radial, vertical), swept `segments` times.
void AddRevolution(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& normals,
                   int segments) {
  const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
  const int rows = static_cast<int>(profile.size());
  // The last column repeats the first one's position at 360 degrees, so no index has to wrap round
  // to column 0.
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    const float c = std::cos(a), sn = std::sin(a);
    for (int r = 0; r < rows; ++r) {
      const Vector2 p = profile[static_cast<size_t>(r)];
      const Vector2 n = normals[static_cast<size_t>(r)];
      b.Vertex({p.x * c, p.y, p.x * sn}, Vector3{n.x * c, n.y, n.x * sn}.normalized());
    }
  }
  for (int s = 0; s < segments; ++s) {
    for (int r = 0; r + 1 < rows; ++r) {
      // Vertices lie column by column, so the neighbour in the next column is `rows` further on.
      // With two rows, s = 1 and r = 0 the triangles are 2, 4, 3 and 3, 4, 5, counted from
      // `first`.
      const std::uint32_t i0 = first + static_cast<std::uint32_t>(s * rows + r);
      const std::uint32_t i1 = i0 + static_cast<std::uint32_t>(rows);
      b.Triangle(i0, i1, i0 + 1);
      b.Triangle(i0 + 1, i1, i1 + 1);
    }
  }
}

void AddDisc(Builder& b, float y, float radius, float normalY, int segments) {
  const std::uint32_t centre = b.Vertex({0, y, 0}, {0, normalY, 0});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, normalY, 0});
  }
  // The ring has segments + 1 points, so centre + 2 + s still exists for the last s.
  for (int s = 0; s < segments; ++s) b.Triangle(centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s));
}

/// Half-circle profile of radius r centred at height cy, from the bottom
/// pole to the top pole (angles -90..90 degrees), `steps` steps.
void Arc(std::vector<Vector2>& profile, std::vector<Vector2>& normals, float r, float cy, float fromDeg, float toDeg,
         int steps) {
  // Both ends are included: -90 to 0 in 6 steps gives 7 points, 15 degrees apart.
  for (int i = 0; i <= steps; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
    const Vector2 n{std::cos(a), std::sin(a)};
    profile.push_back({r * n.x, cy + r * n.y});
    normals.push_back(n);
  }
}

void AddSphere(Builder& b, int segments) {
  std::vector<Vector2> profile, normals;
  Arc(profile, normals, 0.5f, 0.0f, -90.0f, 90.0f, std::max(2, segments / 2));
  AddRevolution(b, profile, normals, segments);
}

void AddCylinder(Builder& b, int segments) {
  // The side and the caps have separate vertices along the rim, as the side needs radial normals
  // and the caps vertical ones.
  AddRevolution(b, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, segments);
  AddDisc(b, 1.0f, 0.5f, 1.0f, segments);
  AddDisc(b, -1.0f, 0.5f, -1.0f, segments);
}

void AddCapsule(Builder& b, int segments) {
  std::vector<Vector2> profile, normals;
  const int steps = std::max(2, segments / 4);
  // The lower arc ends at (0.5, -0.5) and the upper one starts at (0.5, 0.5); the sweep joins the
  // two, and that strip is the straight side.
  Arc(profile, normals, 0.5f, -0.5f, -90.0f, 0.0f, steps);
  Arc(profile, normals, 0.5f, 0.5f, 0.0f, 90.0f, steps);
  AddRevolution(b, profile, normals, segments);
}

void AddWedge(Builder& b) {
  const float h = 0.5f;
  const Vector3 slope = Vector3{0, 1, -1}.normalized();
  b.Face({{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}}, {0, -1, 0});
  b.Face({{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, {0, 0, 1});
  b.Face({{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, slope);
  b.Face({{h, -h, -h}, {h, -h, h}, {h, h, h}}, {1, 0, 0});
  b.Face({{-h, -h, -h}, {-h, h, h}, {-h, -h, h}}, {-1, 0, 0});
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveType type, int segments) {
  // Fewer than three steps would enclose no volume.
  segments = std::max(3, segments);
  Builder b;
  switch (type) {
    case PrimitiveType::Box: AddBox(b); break;
    case PrimitiveType::Sphere: AddSphere(b, segments); break;
    case PrimitiveType::Cylinder: AddCylinder(b, segments); break;
    case PrimitiveType::Capsule: AddCapsule(b, segments); break;
    case PrimitiveType::Wedge: AddWedge(b); break;
    case PrimitiveType::Quad: b.Face({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, {0, 0, -1}); break;
    case PrimitiveType::Plane: b.Face({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 0}); break;
  }
  // `b.mesh` is a member and not a local variable, so without the move both vectors would be
  // copied.
  return std::move(b.mesh);
}

}  // namespace rj::desktop
