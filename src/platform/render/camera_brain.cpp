/*
 * Drives the real camera from the highest virtual camera. Each update refreshes all virtual
 * cameras, advances the running blend, compares the new live camera with the one in active_,
 * starts a blend or cuts if they differ, and writes the resulting pose to the transform and lens.
 * The last pose stays in output_, which is where a blend starts when there is no previous camera.
 */
#include "platform/render/camera_brain.h"

#include <utility>

#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/render_driver.h"
#include "platform/render/render_registry.h"
#include "platform/render/virtual_camera.h"

namespace rj {

// The cast holds because active_ is only ever assigned from a VirtualCamera; the same goes for
// blendFrom_.
VirtualCamera* CameraBrain::ActiveVirtualCamera() const { return static_cast<VirtualCamera*>(active_.Get()); }

float CameraBrain::blendWeight() const {
  if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
  return blend_.Evaluate(blendTime_ / blendDuration_);
}

void CameraBrain::UpdateFromFrame() { ManualUpdate(ignoreTimeScale_ ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void CameraBrain::ManualUpdate(float dt) {
  for (VirtualCamera* v : VirtualCamera::all()) v->UpdateCameraState(dt);

  // Advance the running blend first: a blend started this frame shows the outgoing view (weight 0).
  if (blending_) {
    blendTime_ += dt;
    if (blendTime_ >= blendDuration_) blending_ = false;
  }

  VirtualCamera* live = VirtualCamera::Highest();
  VirtualCamera* previous = ActiveVirtualCamera();
  if (live != previous) {
    // The first camera shown snaps into place, since output_ holds no applied pose to blend from
    // yet.
    if (live && hasOutput_) {
      const std::string fromName = previous ? previous->name() : std::string();
      const CameraBlendDefinition* custom = customBlends_.Find(fromName, live->name());
      const CameraBlendDefinition& def = custom ? *custom : defaultBlend_;
      if (def.Duration() > 0.0f) {
        // An interrupted blend starts from the pose it has reached now, frozen;
        // otherwise the outgoing camera keeps moving while still enabled.
        if (blending_ || !previous) {
          // Must run before blend_ and blendTime_ are overwritten below, because Current still
          // evaluates the old blend. Without a previous camera it returns output_.
          blendFromState_ = Current(previous);
          blendFrom_.Reset();
        } else {
          blendFromState_ = previous->State();
          blendFrom_ = Handle<Component>(previous);
        }
        // Copied because def may point into customBlends_, which can be replaced while the blend
        // runs.
        blend_ = def;
        blendDuration_ = def.Duration();
        blendTime_ = 0.0f;
        blending_ = true;
      } else {
        blending_ = false;
      }
    } else {
      blending_ = false;
    }
    active_ = Handle<Component>(live);
  }

  if (!live) return;  // Nothing enabled: keep the last pose.
  Apply(Current(live));
}

CameraState CameraBrain::Current(VirtualCamera* live) {
  if (!live) return output_;
  if (!blending_) return live->State();
  // Refreshing the stored state on each call means that once the outgoing camera is disabled, the
  // blend continues from its last pose.
  if (auto* from = static_cast<VirtualCamera*>(blendFrom_.Get()); from && from->isActiveAndEnabled()) {
    blendFromState_ = from->State();
  }
  return CameraState::Lerp(blendFromState_, live->State(), blendWeight());
}

void CameraBrain::Apply(const CameraState& s) {
  output_ = s;
  hasOutput_ = true;
  transform().SetPositionAndRotation(s.position, s.rotation);
  if (Camera* cam = GetComponent<Camera>()) cam->SetFieldOfView(s.fieldOfView);
}

const std::vector<CameraBrain*>& CameraBrain::all() { return RenderRegistry<CameraBrain>::all(); }

void CameraBrain::OnEnable() {
  RenderDriver::Ensure();
  RenderRegistry<CameraBrain>::Add(this);
}

void CameraBrain::OnDisable() { RenderRegistry<CameraBrain>::Remove(this); }

}  // namespace rj
