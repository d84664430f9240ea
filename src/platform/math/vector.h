/*
 * Small float value types for points, directions and colours, passed and returned by value.
 * Arithmetic works component by component and returns a new value, while the compound assignments
 * and the non-const index work in place. Longer lengths-and-angles helpers build on these:
 * Distance takes the magnitude of a difference, and ProjectOnPlane subtracts what Project returns.
 * The plain operators check nothing, so guards against zero length sit in functions such as
 * normalized().
 */
#pragma once
// Vector types in the engine's frame: left-handed, Y up, Z forward. 32-bit floats.

#include <cmath>

namespace rj {

// Default construction gives the zero vector, which normalized() relies on as its result for very
// short input.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked; callers that divide by a length test it first.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares components exactly, without tolerance, so two results that agree on paper may differ
  // after rounding.
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const;
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};
// The member operator takes the scalar on the right only; this overload lets it stand on the left.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Deliberately usable as an implicit conversion, so a Vector2 can be passed where a Vector3 is
  // expected, with z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // No range check: 0 is x, 1 is y and any other index is z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Explicit because it drops z.
  explicit operator Vector2() const { return {x, y}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root, so it suits comparing lengths; the limit must then be squared too, as
  // ClampMagnitude does.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction, or zero for a vector too short to normalise.
  Vector3 normalized() const;

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments negates the result. Cross(up, forward) is (1, 0,
  // 0), which is right; LookRotation depends on this order to build its axes.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Multiplies component by component, unlike Dot, which sums the products into one number.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  /// Linear interpolation with t clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  // t outside [0, 1] extrapolates: from zero to (2, 0, 0), t = 1.5 gives (3, 0, 0).
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // Shortens a vector longer than maxLength and keeps its direction; shorter ones come back
  // unchanged.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // Removes the part of v along the normal, which need not be unit length. With a zero normal
  // Project gives zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  /// Unsigned angle between the two vectors, in degrees.
  static float Angle(Vector3 from, Vector3 to);
  // Taken per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
  // 2, 0).
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

/// RGBA colour, each channel in [0, 1] (HDR values above 1 are allowed).
struct Color {
  // Alpha starts at 1, so a default colour is opaque black, not the same as clear().
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // These operators include alpha and do not clamp: white() + white() has 2 in all four channels,
  // and white() * 0.5f is also half transparent.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color a, Color b, float t);
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace rj
