/*
 * Checks the meshes built for the primitive shapes. A table gives each shape's expected bounds,
 * and one parameterised test measures the built mesh against them, then walks its triangles to
 * check indices and the direction of the normals. Closed solids are tested against a point inside
 * them; flat shapes have no inside, so a separate test fixes which way they face. Another pins
 * down the direction in which the wedge rises, which its bounds alone cannot show.
 */
#include "render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/vector.h"
#include "rampjet_test.h"

namespace rj::desktop {
namespace {

struct Bounds {
  // The limits start inside out, so the first vertex replaces both. A mesh without vertices would
  // keep them, which is why the test rules that out first.
  Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Bounds BoundsOf(const MeshData& m) {
  Bounds b;
  for (const MeshVertex& v : m.vertices) {
    b.min = Vector3::Min(b.min, {v.px, v.py, v.pz});
    b.max = Vector3::Max(b.max, {v.px, v.py, v.pz});
  }
  return b;
}

struct ShapeCase {
  PrimitiveType type;
  Vector3 min, max;
  /// A point inside the solid that every face looks away from (closed shapes).
  bool closed;
  Vector3 inside;
  const char* why;
};

class PrimitiveMeshTest : public RampjetTestWithParam<ShapeCase> {};

// The bounds catch a wrong size or an off-centre shape; unit length matters because a longer or
// shorter normal would distort lighting.
TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndOutwardUnitNormals) {
  const ShapeCase& c = GetParam();
  const MeshData m = BuildPrimitiveMesh(c.type);
  ASSERT_FALSE(m.vertices.empty()) << c.why;
  ASSERT_EQ(m.indices.size() % 3, 0u);
  const Bounds b = BoundsOf(m);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.min[i], c.min[i], 1e-4f) << c.why << " axis " << i;
    EXPECT_NEAR(b.max[i], c.max[i], 1e-4f) << c.why << " axis " << i;
  }
  for (const MeshVertex& v : m.vertices) EXPECT_NEAR(Vector3(v.nx, v.ny, v.nz).magnitude(), 1.0f, 1e-4f) << c.why;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    // The three normals are summed without dividing, as only the sign of the dot product counts.
    // They are the stored vertex normals, so this says nothing about the winding of the triangle.
    Vector3 centroid{}, normal{};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t i = m.indices[t + static_cast<size_t>(k)];
      // Stops the test before a bad index is used to read past the vertices.
      ASSERT_LT(i, m.vertices.size());
      const MeshVertex& v = m.vertices[i];
      centroid += Vector3{v.px, v.py, v.pz} / 3.0f;
      normal += Vector3{v.nx, v.ny, v.nz};
    }
    // The vector from the inner point to the triangle's centre points outwards, so a normal facing
    // out gives a positive product. With the origin as that point, the wedge's slope would give 0
    // and fail.
    if (c.closed) {
      EXPECT_GT(Vector3::Dot(normal, centroid - c.inside), 0.0f) << c.why << " triangle " << t / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshTest,
    ::testing::Values(
        ShapeCase{PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {}, "unit cube"},
        ShapeCase{PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {}, "diameter 1"},
        ShapeCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, {}, "diameter 1, height 2"},
        ShapeCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, {}, "height 2 with the caps"},
        // The slope passes through the origin, so test against a point under it.
        ShapeCase{PrimitiveType::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {0, -0.25f, 0.25f}, "ramp"},
        ShapeCase{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, {}, "XY plane"},
        ShapeCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, false, {}, "10 x 10 XZ plane"}));

TEST(PrimitiveMeshTest, WedgeRisesTowardsPositiveZ) {
  // The top edge is at the +z end, the low edge of the slope at the -z end.
  const MeshData m = BuildPrimitiveMesh(PrimitiveType::Wedge);
  // The limits of 0.49 sit just inside the extent of 0.5, so they select the vertices on the top
  // and on the low end despite rounding.
  for (const MeshVertex& v : m.vertices) {
    if (v.py > 0.49f) {
      EXPECT_NEAR(v.pz, 0.5f, 1e-5f);
    }
    if (v.pz < -0.49f) {
      EXPECT_NEAR(v.py, -0.5f, 1e-5f);
    }
  }
}

TEST(PrimitiveMeshTest, FlatShapesFaceTheDocumentedWay) {
  // The bounds are the same for either side of a flat shape, so the sign of the normal is what
  // tells front from back: the quad faces -z, the plane +y.
  for (const MeshVertex& v : BuildPrimitiveMesh(PrimitiveType::Quad).vertices) EXPECT_FLOAT_EQ(v.nz, -1.0f);
  for (const MeshVertex& v : BuildPrimitiveMesh(PrimitiveType::Plane).vertices) EXPECT_FLOAT_EQ(v.ny, 1.0f);
}

}  // namespace
}  // namespace rj::desktop
