#pragma once
// VirtualCamera: one framed view of the scene. The enabled ones wait in a
// priority queue; the camera brain shows the live one (highest priority; ties
// go to the most recently enabled or prioritised) and blends on changes.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera_state.h"

namespace rj {

class VirtualCamera : public Component {
 public:
  /// How the follow offset is read.
  enum class BindingMode {
    WorldSpace,               ///< offset in world axes
    LockToTargetWithWorldUp,  ///< offset turns with the target's heading (yaw) only
    LockToTarget,             ///< offset turns with the target's full rotation
  };
  /// Position stage: without a Follow target the object's own position is used.
  enum class BodyMode { DoNothing, Transposer, HardLockToTarget };
  /// Rotation stage: without a LookAt target the object's own rotation is used.
  enum class AimMode {
    DoNothing,
    HardLookAt,  ///< face the target exactly
    Composer,    ///< face the target, turning with aimDamping
  };

  /// Higher wins. Changing it takes effect at the brain's next update.
  int priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p; }

  /// The transform the position follows (null for none, or once its object is gone).
  Transform* Follow() const;
  void SetFollow(Transform* target);
  /// The transform the camera aims at (null for none, or once its object is gone).
  Transform* LookAt() const;
  void SetLookAt(Transform* target);

  BodyMode bodyMode() const { return body_; }
  void SetBodyMode(BodyMode m) { body_ = m; }
  BindingMode bindingMode() const { return binding_; }
  void SetBindingMode(BindingMode m) { binding_ = m; }
  /// Camera position relative to the Follow target (metres, in binding axes).
  Vector3 followOffset() const { return followOffset_; }
  void SetFollowOffset(Vector3 o) { followOffset_ = o; }
  /// Seconds to close about 99% of a gap along each binding axis; 0 = rigid.
  Vector3 damping() const { return damping_; }
  void SetDamping(Vector3 d) { damping_ = d; }

  AimMode aimMode() const { return aim_; }
  void SetAimMode(AimMode m) { aim_ = m; }
  /// Point aimed at, relative to the LookAt target (world axes, metres).
  Vector3 lookAtOffset() const { return lookAtOffset_; }
  void SetLookAtOffset(Vector3 o) { lookAtOffset_ = o; }
  /// Composer: seconds to close about 99% of an aiming error.
  float aimDamping() const { return aimDamping_; }
  void SetAimDamping(float s) { aimDamping_ = s; }

  /// Vertical field of view, degrees.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float deg) { fieldOfView_ = deg; }

  /// Makes this camera win ties among cameras of equal priority.
  void MoveToTopOfPrioritySubqueue();

  /// The pose computed by the last update (noise included).
  const CameraState& State() const { return state_; }
  /// Recomputes the pose for a step of `dt` seconds. The first update after
  /// enabling ignores damping and starts from the exact target pose.
  void UpdateCameraState(float dt);

  /// The live camera: the enabled one with the highest priority, ties to the
  /// most recently enabled or prioritised; null when none is enabled.
  static VirtualCamera* Highest();
  /// Every enabled virtual camera on an active object, in enable order.
  static const std::vector<VirtualCamera*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 DesiredPosition(const Transform& target) const;
  Quaternion BindingRotation(const Transform& target) const;

  int priority_ = 10;
  std::uint64_t queueStamp_ = 0;
  Handle<GameObject> follow_;
  Handle<GameObject> lookAt_;
  BodyMode body_ = BodyMode::Transposer;
  BindingMode binding_ = BindingMode::WorldSpace;
  Vector3 followOffset_{0, 0, -10};
  Vector3 damping_{1, 1, 1};
  AimMode aim_ = AimMode::HardLookAt;
  Vector3 lookAtOffset_;
  float aimDamping_ = 0.0f;
  float fieldOfView_ = 60.0f;
  CameraState state_;
  bool havePrevious_ = false;
};

}  // namespace rj
