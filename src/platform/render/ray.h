#pragma once
// A half-line in world space, as cameras cast them through screen points.

#include "platform/math/vector.h"

namespace rj {

struct Ray {
  Vector3 origin;
  /// Unit length.
  Vector3 direction{0, 0, 1};

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace rj
