#pragma once
// CameraBrain: sits on the real camera and takes its pose and lens from the
// live virtual camera each frame, blending when the live camera changes.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera_blend.h"
#include "platform/render/camera_state.h"

namespace rj {

class VirtualCamera;

class CameraBrain : public Component {
 public:
  /// Blend used when no custom row matches (ease-in-out over 2 s).
  const CameraBlendDefinition& defaultBlend() const { return defaultBlend_; }
  void SetDefaultBlend(CameraBlendDefinition b) { defaultBlend_ = std::move(b); }
  /// Custom blends by (from, to) camera object names.
  const CameraBlenderSettings& customBlends() const { return customBlends_; }
  void SetCustomBlends(CameraBlenderSettings s) { customBlends_ = std::move(s); }
  /// True: blends and damping run on unscaled time (they go on while the game is paused).
  bool ignoreTimeScale() const { return ignoreTimeScale_; }
  void SetIgnoreTimeScale(bool v) { ignoreTimeScale_ = v; }

  /// The live virtual camera, or null when none is enabled (the camera then keeps its last pose).
  VirtualCamera* ActiveVirtualCamera() const;
  bool IsBlending() const { return blending_; }
  /// Seconds into the current blend and its length (0 when not blending).
  float blendTime() const { return blending_ ? blendTime_ : 0.0f; }
  float blendDuration() const { return blending_ ? blendDuration_ : 0.0f; }
  /// Weight of the incoming camera in the current blend (1 when not blending).
  float blendWeight() const;
  /// The pose last given to the camera.
  const CameraState& CurrentState() const { return output_; }

  /// One update of `dt` seconds: updates every enabled virtual camera, picks
  /// the live one, advances or starts a blend and moves this object (and its
  /// Camera's field of view). The frame loop calls it after LateUpdate with
  /// the scaled or unscaled frame time; tests may call it directly.
  void ManualUpdate(float dt);
  /// ManualUpdate with this frame's time step.
  void UpdateFromFrame();

  /// Every enabled brain on an active object.
  static const std::vector<CameraBrain*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const CameraState& s);
  /// The pose of the running blend (or of `live` alone) at this update.
  CameraState Current(VirtualCamera* live);

  CameraBlendDefinition defaultBlend_;
  CameraBlenderSettings customBlends_;
  bool ignoreTimeScale_ = false;

  Handle<Component> active_;
  bool hasOutput_ = false;
  CameraState output_;

  bool blending_ = false;
  float blendTime_ = 0.0f;
  float blendDuration_ = 0.0f;
  CameraBlendDefinition blend_;
  // The outgoing side: a live camera, or a frozen pose when it is gone or
  // when a blend was interrupted.
  Handle<Component> blendFrom_;
  CameraState blendFromState_;
};

}  // namespace rj
