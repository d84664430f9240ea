#pragma once
// CameraNoise: procedural shake on a virtual camera, from a multi-channel
// Perlin profile scaled by two gains. Applied after aiming, in the camera's
// local frame: offset = amplitudeGain · Σ amplitude · noise(frequency · t),
// where the noise clock t runs at frequencyGain times the brain's clock.

#include <utility>

#include "platform/engine/component.h"
#include "platform/render/noise_settings.h"

namespace rj {

class CameraNoise : public Component {
 public:
  /// 1 = the profile as authored, 0 = no shake.
  float amplitudeGain() const { return amplitudeGain_; }
  void SetAmplitudeGain(float g) { amplitudeGain_ = g; }
  /// 1 = authored speed, higher = faster.
  float frequencyGain() const { return frequencyGain_; }
  void SetFrequencyGain(float g) { frequencyGain_ = g; }
  const NoiseSettings& profile() const { return profile_; }
  void SetProfile(NoiseSettings p) { profile_ = std::move(p); }

  /// Advances the noise clock by dt · frequencyGain (so changing the gain
  /// changes the speed without a jump).
  void Advance(float dt) { noiseTime_ += dt * frequencyGain_; }
  /// Current offsets: camera-local metres and degrees (pitch, yaw, roll).
  Vector3 PositionOffset() const { return profile_.EvaluatePosition(noiseTime_) * amplitudeGain_; }
  Vector3 RotationOffset() const { return profile_.EvaluateOrientation(noiseTime_) * amplitudeGain_; }
  float noiseTime() const { return noiseTime_; }

 private:
  float amplitudeGain_ = 1.0f;
  float frequencyGain_ = 1.0f;
  NoiseSettings profile_ = NoiseSettings::Handheld();
  float noiseTime_ = 0.0f;
};

}  // namespace rj
