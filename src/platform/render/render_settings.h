#pragma once
// Scene-wide look: sky gradient, fog and ambient light. Static, as the game
// reads and writes them from anywhere; Reset() restores the defaults.

#include "platform/math/vector.h"

namespace rj {

/// How fog thickens with distance.
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The scene's sky, fog and ambient settings.
struct RenderSettings {
  /// Sky colour straight up and at (and below) the horizon.
  static inline Color skyboxTopColor{0.36f, 0.58f, 0.86f, 1.0f};
  static inline Color skyboxBottomColor{0.80f, 0.88f, 0.95f, 1.0f};

  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  /// Density for the exponential modes (per metre).
  static inline float fogDensity = 0.01f;
  /// Start and end distances of linear fog, metres.
  static inline float fogStartDistance = 0.0f;
  static inline float fogEndDistance = 300.0f;

  static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  static inline float ambientIntensity = 1.0f;

  /// Fraction of the surface colour left after fog at `distance` metres
  /// (1 = no fog, 0 = all fog colour).
  static float FogFactor(float distance);
  /// Restores every setting to its default.
  static void Reset();
};

}  // namespace rj
