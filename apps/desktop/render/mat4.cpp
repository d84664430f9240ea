/*
 * Implements column-major matrix products, point transforms and normal matrices, where the element
 * at (row, col) is m[col * 4 + row].
 */
#include "render/mat4.h"

#include <cmath>

namespace rj::desktop {

Mat4 Mat4::FromArray(const float a[16]) {
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = a[i];
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Row of this times column c of o. The sum goes into a separate result, so a matrix may be
      // multiplied by itself.
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  }
  return r;
}

void Mat4::TransformPoint(Vector3 p, float out[4]) const {
  // The last column is added in full because w is 1; out[3] is the w to divide by.
  for (int row = 0; row < 4; ++row) out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

void Mat4::NormalMatrix(float out[9]) const {
  // a(row, col) of the upper 3x3.
  auto a = [this](int r, int c) { return m[c * 4 + r]; };
  const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  // Dividing by a determinant this small would blow the normals up.
  if (std::fabs(det) < 1e-12f) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) out[i] = id[i];
    return;
  }
  const float inv = 1.0f / det;
  // Cofactor matrix / det is the inverse transposed; store it column-major.
  const float cof[3][3] = {
      {c00, c01, c02},
      {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
       a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
      {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
       a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
  };
  // For a scale of (2, 1, 1), det is 2 and the cofactors are 1, 2, 2, so the diagonal becomes 0.5,
  // 1, 1.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c * 3 + r] = cof[r][c] * inv;
}

}  // namespace rj::desktop
