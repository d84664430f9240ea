/*
 * Builds, blends, measures and decomposes rotations. Rotating a vector assumes a unit quaternion,
 * so the look, from-to and blend functions end in normalized(). AngleAxis underlies Euler and the
 * half-turn case of FromToRotation; RotateTowards measures with Angle, then steps with Slerp,
 * which hands nearly equal inputs to Lerp. As q and -q are the same rotation, blending and
 * measuring both allow for a negative dot product.
 */
#include "platform/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace rj {

// The axis may have any length above 1e-5, the limit below which normalized() gives zero and the
// axis part is lost.
Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  const Vector3 n = axis.normalized();
  const float half = deg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // The rightmost factor acts first, so swapping factors changes the convention and breaks the
  // match with eulerAngles().
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

// Expands q * v * conjugate(q) into two cross products; valid only for unit length. For 90 degrees
// about Y, forward gives t = (1.414, 0, 0) and the sum (1, 0, 0), which is right.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u{x, y, z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
  const float m = std::sqrt(Dot(*this, *this));
  if (m < Mathf::Epsilon) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  // A forward too short to normalise has no direction to face.
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = Vector3::Cross(std::fabs(f.y) < 0.999f ? Vector3::up() : Vector3::forward(), f);
  }
  r = r.normalized();
  // f and r are perpendicular unit vectors, so u needs no normalising; it replaces the caller's
  // up, which may lean towards f.
  const Vector3 u = Vector3::Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quaternion q;
  const float trace = m00 + m11 + m22;
  // Each branch divides by a root taken from the largest usable term, keeping s well away from
  // zero. Facing back with up = +Y gives a diagonal of (-1, 1, -1) and trace -1, so the Y branch
  // runs with s = 4 and yields (0, 1, 0, 0), a half turn about Y.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  const float d = Vector3::Dot(a, b);
  // For opposite vectors the cross product vanishes and 1 + d nears zero, so a half turn about a
  // perpendicular axis is used; up replaces right when a lies along X.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to d halves the angle without trigonometry: +X to +Y gives (0, 0, 1, 1), normalised
  // to 90 degrees about Z. A zero input gives identity.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) is close to zero here and the divisions below would lose precision; a straight
  // blend is nearly identical.
  if (d > 0.9995f) return Lerp(a, b, t);
  const float theta = std::acos(d);
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Rounding can push the dot product past 1, hence the min above. Rotations within about 0.16
  // degrees count as equal.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Snaps to the exact target and avoids dividing by zero. Otherwise 30 of 90 degrees gives t =
  // 1/3, and a negative step is clamped by Slerp to no motion.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Ry * Rx * Rz.
  const float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // With X at about 90 degrees up or down, Y and Z turn about the same axis, so the whole turn
  // goes to Y and Z is set to 0. This also keeps asin within its domain.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(Mathf::PI / 2, sinX);
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0.0f;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself; returning 0 keeps the range
    // half-open. -90 becomes 270.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace rj
