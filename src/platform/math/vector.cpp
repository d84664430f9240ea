/*
 * Holds the vector and colour operations that need a guard, a clamp or a square root. Degenerate
 * input gives a defined result, such as a zero vector or angle, instead of a division by zero.
 */
#include "platform/math/vector.h"

#include <algorithm>

#include "platform/math/mathf.h"

namespace rj {

Vector2 Vector2::normalized() const {
  const float m = magnitude();
  return m > 1e-05f ? *this / m : Vector2{};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

Vector3 Vector3::normalized() const {
  const float m = magnitude();
  return m > 1e-05f ? *this / m : Vector3{};
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float dist = d.magnitude();
  // Returns the target itself, so repeated steps end exactly on it. From the origin to (3, 0, 4)
  // with step 2.5, dist is 5 and the result (1.5, 0, 2). A negative step moves away from the
  // target.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sq = v.sqrMagnitude();
  // Comparing squares saves the root for vectors already short enough.
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return zero();
  // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) is 6 /
  // 4 = 1.5 times it, (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sq);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can take the cosine slightly outside [-1, 1], where acos returns NaN.
  const float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

}  // namespace rj
