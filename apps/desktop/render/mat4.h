#pragma once
// Mat4: the few 4x4 matrix operations the renderer needs, column-major as
// OpenGL takes them (m[12..14] is the translation).

#include "platform/math/vector.h"

namespace rj::desktop {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 FromArray(const float a[16]);
  /// this × o (o is applied first).
  Mat4 operator*(const Mat4& o) const;
  /// The point p (w = 1) mapped by the matrix, before the perspective divide.
  void TransformPoint(Vector3 p, float out[4]) const;
  /// The upper 3x3 inverted and transposed (for normals), column-major 3x3.
  /// A singular matrix (a zero scale) gives the identity.
  void NormalMatrix(float out[9]) const;
};

}  // namespace rj::desktop
