#pragma once
// Triangle meshes for mesh colliders, and the ramp wedge the levels are built from.

#include <vector>

#include "platform/math/vector.h"

namespace rj {

/// Triangle list in the collider's own frame: vertices plus three indices per triangle.
/// The front of a triangle is the side (v1 − v0) × (v2 − v0) points to; ray casts hit fronts only.
struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
};

/// A closed wedge: the top face climbs from height 0 at z = 0 to `height` at z = `length`,
/// x in [−width/2, width/2], bottom at y = 0, faces pointing out. Usable as a triangle mesh or
/// a convex hull. Sizes in m (negative values count as positive).
MeshData MakeRampWedge(float width, float length, float height);

}  // namespace rj
