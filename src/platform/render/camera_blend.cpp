/*
 * Maps blend progress to a weight through one cubic, and finds the custom blend for a pair of
 * camera names in a single pass over the table. Nothing here keeps a clock: CameraBrain holds the
 * elapsed time and divides it by Duration, so a Duration of 0 has to be handled before the
 * division.
 */
#include "platform/render/camera_blend.h"

#include "platform/math/mathf.h"

namespace rj {

namespace {

// Cubic Hermite from 0 to 1 with the given end slopes; each style is one pair.
float Hermite(float t, float slopeIn, float slopeOut) {
  // With slopes (0, 1) at t = 0.5 this gives 0.5 - 0.125 = 0.375. Slopes (0, 2) reduce to t * t
  // and (2, 0) to 1 - (1 - t) * (1 - t).
  const float t2 = t * t, t3 = t2 * t;
  return (t3 - 2 * t2 + t) * slopeIn + (-2 * t3 + 3 * t2) + (t3 - t2) * slopeOut;
}

}  // namespace

float CameraBlendDefinition::Duration() const {
  // The negated test also turns a NaN time into a cut.
  if (style == CameraBlendStyle::Cut || !(time > 0.0f)) return 0.0f;
  return time;
}

float CameraBlendDefinition::Evaluate(float t01) const {
  const float t = Mathf::Clamp01(t01);
  switch (style) {
    case CameraBlendStyle::Cut: return 1.0f;
    case CameraBlendStyle::EaseInOut: return Hermite(t, 0, 0);
    case CameraBlendStyle::EaseIn: return Hermite(t, 0, 1);
    case CameraBlendStyle::EaseOut: return Hermite(t, 1, 0);
    case CameraBlendStyle::HardIn: return Hermite(t, 0, 2);
    case CameraBlendStyle::HardOut: return Hermite(t, 2, 0);
    case CameraBlendStyle::Linear: return t;
    case CameraBlendStyle::Custom: return customCurve ? Mathf::Clamp01(customCurve(t)) : t;
  }
  return t;
}

const CameraBlendDefinition* CameraBlenderSettings::Find(std::string_view from, std::string_view to) const {
  const CameraBlendDefinition* anyFrom = nullptr;
  const CameraBlendDefinition* anyTo = nullptr;
  const CameraBlendDefinition* anyAny = nullptr;
  for (const CameraCustomBlend& row : customBlends) {
    const bool fromMatches = row.from == from;
    const bool toMatches = row.to == to;
    // Only an exact pair may end the search early; wildcard rows are remembered, first of each
    // kind, because an exact row can still follow.
    if (fromMatches && toMatches) return &row.blend;
    if (!anyFrom && row.from == kAnyCamera && toMatches) anyFrom = &row.blend;
    if (!anyTo && fromMatches && row.to == kAnyCamera) anyTo = &row.blend;
    if (!anyAny && row.from == kAnyCamera && row.to == kAnyCamera) anyAny = &row.blend;
  }
  if (anyFrom) return anyFrom;
  if (anyTo) return anyTo;
  return anyAny;
}

}  // namespace rj
