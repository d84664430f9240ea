/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * slopes; the search relies on the constructor's sorting.
 */
#include "round/keyframe_curve.h"

#include <algorithm>

KeyframeCurve::KeyframeCurve(std::initializer_list<CurveKey> keys) : keys_(keys) {
  // Stable, so keys sharing a time keep the order they were given in.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

KeyframeCurve KeyframeCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return KeyframeCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

float KeyframeCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the segment is [it - 1, it].
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                   [](float v, const CurveKey& k) { return v < k.time; });
  const CurveKey& a = *(it - 1);
  const CurveKey& b = *it;
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  const float s = (t - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Slopes are per unit of time while s runs from 0 to 1, hence the span factors. Linear from (0,
  // 0) to (10, 5) at t = 5: 0.625 + 2.5 - 0.625 = 2.5.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * a.outTangent * span + h01 * b.value + h11 * b.inTangent * span;
}
