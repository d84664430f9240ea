#pragma once
// Scalar helpers with the engine's float semantics (32-bit floats throughout).

#include <cmath>
#include <cstdint>

namespace rj {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1.401298e-45f;

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  /// Linear interpolation with t clamped to [0, 1].
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static float MoveTowards(float current, float target, float maxDelta);
  static float SmoothStep(float from, float to, float t);
  /// Nearest whole number; an exact half goes to the even neighbour.
  static float Round(float v) { return std::nearbyint(v); }
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  /// True when the two values are within a tiny, magnitude-relative tolerance.
  static bool Approximately(float a, float b);
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  static float PingPong(float t, float length);
  static float DeltaAngle(float current, float target);
  static float PerlinNoise(float x, float y);
};

}  // namespace rj
