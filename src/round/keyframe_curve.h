#pragma once
// KeyframeCurve: a value over time given by keys with in and out slopes,
// cubic Hermite between neighbouring keys and held flat before the first and
// after the last key. Used for the vehicle's torque-by-speed and steering
// response curves.

#include <initializer_list>
#include <vector>

/// One key: time, value and the slopes on its left and right side.
struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class KeyframeCurve {
 public:
  KeyframeCurve() = default;
  /// Keys in any order (sorted by time here).
  KeyframeCurve(std::initializer_list<CurveKey> keys);
  /// A straight line from (t0, v0) to (t1, v1): both slopes are the line's.
  static KeyframeCurve Linear(float t0, float v0, float t1, float v1);

  /// The curve's value at `t`; 0 for a curve without keys.
  float Evaluate(float t) const;
  const std::vector<CurveKey>& keys() const { return keys_; }

 private:
  std::vector<CurveKey> keys_;
};
