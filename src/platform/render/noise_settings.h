#pragma once
// A multi-channel Perlin noise profile for camera shake: for each axis of
// position and rotation, a sum of (amplitude, frequency) components.

#include <vector>

#include "platform/math/vector.h"

namespace rj {

/// One noise component on one axis.
struct NoiseParams {
  /// Peak offset: metres for position channels, degrees for rotation channels.
  float amplitude = 0.0f;
  /// Cycles per second (before the frequency gain).
  float frequency = 0.0f;
};

/// One component for each of the three axes.
struct NoiseAxes {
  NoiseParams x, y, z;
};

/// A noise profile: position channels are camera-local metres (x right, y up,
/// z forward), rotation channels are degrees of pitch (x), yaw (y) and roll (z).
struct NoiseSettings {
  std::vector<NoiseAxes> positionNoise;
  std::vector<NoiseAxes> orientationNoise;

  /// Σ amplitude·noise(frequency·time) per axis, noise in [-1, 1].
  /// `time` is the noise clock in seconds, already scaled by the frequency gain.
  Vector3 EvaluatePosition(float time) const;
  Vector3 EvaluateOrientation(float time) const;

  /// A hand-held shake of moderate strength, a usable default profile.
  static NoiseSettings Handheld();
};

}  // namespace rj
