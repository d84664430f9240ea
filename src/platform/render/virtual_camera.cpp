/*
 * Works out a camera's pose in two stages, position and then rotation, and picks the live camera
 * among the enabled ones. An update starts from the pose on the object itself, moves it toward the
 * target by a damped fraction, writes it back, and lays noise only over the copy in state_.
 * OnEnable registers the camera for Highest and makes the next update snap. The cameras share one
 * rising counter, whose stamps settle ties of priority.
 */
#include "platform/render/virtual_camera.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/render/camera_noise.h"
#include "platform/render/render_registry.h"

namespace rj {

namespace {

std::uint64_t& QueueCounter() {
  static std::uint64_t counter = 0;
  return counter;
}

// Fraction of a gap closed in dt when `time` seconds close 99% of it.
float DampFraction(float time, float dt) {
  // A negative dt is the callers' signal to snap and closes the whole gap; a zero time does the
  // same and must not reach the division.
  if (time <= 0.0f || dt < 0.0f) return 1.0f;
  // This is ln(100), so 0.01 of the gap is left after `time` seconds. With time 1, a dt of 0.5
  // closes 0.9; a second such step leaves 0.1 * 0.1 = 0.01, so the step size does not change the
  // result for a resting target.
  constexpr float kLn100 = 4.6051702f;
  return 1.0f - std::exp(-kLn100 * dt / time);
}

}  // namespace

Transform* VirtualCamera::Follow() const {
  GameObject* g = follow_.Get();
  return g ? &g->transform() : nullptr;
}

void VirtualCamera::SetFollow(Transform* target) { follow_ = Handle<GameObject>(target ? &target->gameObject() : nullptr); }

Transform* VirtualCamera::LookAt() const {
  GameObject* g = lookAt_.Get();
  return g ? &g->transform() : nullptr;
}

void VirtualCamera::SetLookAt(Transform* target) { lookAt_ = Handle<GameObject>(target ? &target->gameObject() : nullptr); }

void VirtualCamera::MoveToTopOfPrioritySubqueue() { queueStamp_ = ++QueueCounter(); }

Quaternion VirtualCamera::BindingRotation(const Transform& target) const {
  switch (binding_) {
    case BindingMode::WorldSpace: return Quaternion::identity();
    case BindingMode::LockToTargetWithWorldUp: {
      Vector3 fwd = target.forward();
      fwd.y = 0;
      // A target facing straight up or down has no heading once y is dropped, so there is nothing
      // to normalise and world axes are used.
      if (fwd.sqrMagnitude() < 1e-8f) return Quaternion::identity();
      return Quaternion::LookRotation(fwd.normalized(), Vector3::up());
    }
    case BindingMode::LockToTarget: return target.rotation();
  }
  return Quaternion::identity();
}

Vector3 VirtualCamera::DesiredPosition(const Transform& target) const {
  return target.position() + BindingRotation(target) * followOffset_;
}

void VirtualCamera::UpdateCameraState(float dt) {
  Transform& self = transform();
  const bool snap = !havePrevious_;
  const float step = snap ? -1.0f : dt;

  // Body: where the camera stands.
  Vector3 position = self.position();
  if (const Transform* follow = Follow(); follow && body_ != BodyMode::DoNothing) {
    if (body_ == BodyMode::HardLockToTarget) {
      position = follow->position();
    } else {
      const Vector3 desired = DesiredPosition(*follow);
      // Damp per axis in the binding frame, so "behind the target" lags independently of "above it".
      const Quaternion frame = BindingRotation(*follow);
      const Quaternion inv = Quaternion::Inverse(frame);
      const Vector3 gap = inv * (desired - position);
      const Vector3 closed{gap.x * DampFraction(damping_.x, step), gap.y * DampFraction(damping_.y, step),
                           gap.z * DampFraction(damping_.z, step)};
      position = position + frame * closed;
    }
  }

  // Aim: where it looks.
  Quaternion rotation = self.rotation();
  if (const Transform* look = LookAt(); look && aim_ != AimMode::DoNothing) {
    // Measured from the position just computed, which is why the body stage has to come first.
    const Vector3 dir = (look->position() + lookAtOffset_) - position;
    // With the camera on the aim point there is no direction to face, so the old rotation stays.
    if (dir.sqrMagnitude() > 1e-8f) {
      const Quaternion wanted = Quaternion::LookRotation(dir.normalized(), Vector3::up());
      rotation = aim_ == AimMode::HardLookAt ? wanted : Quaternion::Slerp(rotation, wanted, DampFraction(aimDamping_, step));
    }
  }

  // The object carries the un-shaken pose, so damping continues from it next frame.
  self.SetPositionAndRotation(position, rotation);
  havePrevious_ = true;

  state_.position = position;
  state_.rotation = rotation;
  state_.fieldOfView = fieldOfView_;
  if (CameraNoise* noise = GetComponent<CameraNoise>(); noise && noise->isActiveAndEnabled()) {
    // Takes dt rather than step, because step is -1 on a snapping update.
    noise->Advance(dt > 0.0f ? dt : 0.0f);
    // The offset is turned into the camera's own axes, using the rotation before shake.
    state_.position = position + rotation * noise->PositionOffset();
    state_.rotation = rotation * Quaternion::Euler(noise->RotationOffset());
  }
}

VirtualCamera* VirtualCamera::Highest() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : all()) {
    if (!v->isActiveAndEnabled()) continue;
    if (!best || v->priority_ > best->priority_ ||
        (v->priority_ == best->priority_ && v->queueStamp_ > best->queueStamp_)) {
      best = v;
    }
  }
  return best;
}

const std::vector<VirtualCamera*>& VirtualCamera::all() { return RenderRegistry<VirtualCamera>::all(); }

void VirtualCamera::OnEnable() {
  queueStamp_ = ++QueueCounter();
  havePrevious_ = false;
  RenderRegistry<VirtualCamera>::Add(this);
}

void VirtualCamera::OnDisable() { RenderRegistry<VirtualCamera>::Remove(this); }

}  // namespace rj
