#pragma once
// Blend definitions of the virtual-camera rig: the shape and length of a
// transition from one view to the next, and the table of custom blends chosen
// by the names of the outgoing and incoming cameras.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rj {

/// Shape of a camera blend.
enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

/// How to blend between two views: a style and a duration in seconds.
struct CameraBlendDefinition {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  /// Duration in seconds; ignored for Cut.
  float time = 2.0f;
  /// Weight curve for style Custom: maps progress in [0,1] to a weight in [0,1].
  /// A Custom blend without a curve blends linearly.
  std::function<float(float)> customCurve;

  CameraBlendDefinition() = default;
  CameraBlendDefinition(CameraBlendStyle s, float t) : style(s), time(t) {}

  /// Length of the blend in seconds: 0 for a cut or a non-positive time.
  float Duration() const;
  /// Weight of the incoming view at progress `t01` (clamped to [0,1]).
  float Evaluate(float t01) const;
};

/// One row of the custom blend table.
struct CameraCustomBlend {
  std::string from;
  std::string to;
  CameraBlendDefinition blend;
};

/// The brain's table of custom blends. `kAnyCamera` matches every camera name.
struct CameraBlenderSettings {
  static constexpr std::string_view kAnyCamera = "**ANY CAMERA**";

  std::vector<CameraCustomBlend> customBlends;

  /// The most specific row for (from, to): an exact pair first, then
  /// (any, to), then (from, any), then (any, any); null when no row applies.
  const CameraBlendDefinition* Find(std::string_view from, std::string_view to) const;
};

}  // namespace rj
