#include "platform/physics/mesh_data.h"

#include <cmath>

namespace rj {

MeshData MakeRampWedge(float width, float length, float height) {
  const float x = std::fabs(width) * 0.5f;
  const float l = std::fabs(length);
  const float h = std::fabs(height);
  MeshData m;
  // 0..2 left side (x = −w/2), 3..5 right side: low front edge, far bottom, far top.
  m.vertices = {{-x, 0, 0}, {-x, 0, l}, {-x, h, l}, {x, 0, 0}, {x, 0, l}, {x, h, l}};
  m.indices = {
      0, 1, 2,          // left side, facing −X
      3, 5, 4,          // right side, facing +X
      0, 5, 3, 0, 2, 5, // slope, facing up and back
      0, 4, 1, 0, 3, 4, // bottom, facing −Y
      1, 5, 2, 1, 4, 5, // far end, facing +Z
  };
  return m;
}

}  // namespace rj
