#pragma once
// The pose a virtual camera hands to the real camera, and its blend.

#include "platform/math/quaternion.h"

namespace rj {

/// Position, rotation and lens of one camera view, in world space.
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;

  /// The view `weight` of the way from `a` to `b` (weight clamped to [0,1]).
  static CameraState Lerp(const CameraState& a, const CameraState& b, float weight) {
    CameraState s;
    s.position = Vector3::Lerp(a.position, b.position, weight);
    s.rotation = Quaternion::Slerp(a.rotation, b.rotation, weight);
    s.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * (weight < 0 ? 0 : weight > 1 ? 1 : weight);
    return s;
  }
};

}  // namespace rj
