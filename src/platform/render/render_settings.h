#pragma once
// Scene-wide look: sky gradient, fog and ambient light. Static, as the game
// reads and writes them from anywhere. They belong to the loaded scene: every
// scene load, and the process reset, restore the defaults (Reset()) before the
// next scene sets its own.

#include "platform/math/vector.h"

namespace rj {

/// How fog thickens with distance.
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The scene's sky, fog and ambient settings.
struct RenderSettings {
  /// Sky colour straight up and at (and below) the horizon.
  static Color skyboxTopColor;
  static Color skyboxBottomColor;

  static bool fog;
  static Color fogColor;
  static FogMode fogMode;
  /// Density for the exponential modes (per metre).
  static float fogDensity;
  /// Start and end distances of linear fog, metres.
  static float fogStartDistance;
  static float fogEndDistance;

  static Color ambientLight;
  static float ambientIntensity;

  /// Fraction of the surface colour left after fog at `distance` metres
  /// (1 = no fog, 0 = all fog colour).
  static float FogFactor(float distance);
  /// Restores every setting to its default.
  static void Reset();
};

}  // namespace rj
