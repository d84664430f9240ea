/*
 * Keeps a list of enabled cameras and converts points between world, viewport and screen space,
 * besides building view and projection matrices for GL. Viewport space is the hub: x and y run
 * from 0 to 1 across the view and z is the depth along the camera's forward axis, so screen
 * conversions only scale by the screen size. Size and transform are read on each call, nothing is
 * cached.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/math/mathf.h"

namespace rj {

namespace {
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::OnEnable() {
  // The search keeps a camera from being listed twice if it is enabled again.
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() { std::erase(Registry(), this); }

// The earliest enabled match wins; a camera that is disabled and enabled again goes to the back of
// the list. Null when none matches.
Camera* Camera::main() {
  for (Camera* c : Registry()) {
    if (c->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

// The limits keep the half angle between 0.5 and 89.5 degrees, where its tangent is positive and
// finite.
void Camera::SetFieldOfView(float deg) { fieldOfView_ = Mathf::Clamp(deg, 1.0f, 179.0f); }

Vector2 Camera::ScreenSize() {
  // At least one pixel each way, so aspect and the screen conversions never divide by zero.
  return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

float Camera::aspect() const {
  const Vector2 s = ScreenSize();
  return s.x / s.y;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  const Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  // A point on the camera plane has no projection; keep it finite, far off screen.
  const float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
  const float nx = local.x / (z * tanHalf * aspect());
  const float ny = local.y / (z * tanHalf);
  // Maps -1..1 to 0..1, so a point on the view axis gives 0.5, 0.5. The depth returned is the true
  // one, not the adjusted divisor, and is negative behind the camera.
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  const float nx = viewport.x * 2.0f - 1.0f;
  const float ny = viewport.y * 2.0f - 1.0f;
  // The view widens in proportion to depth, so at depth 0 every viewport point lands on the camera
  // itself.
  const Vector3 local{nx * tanHalf * aspect() * viewport.z, ny * tanHalf * viewport.z, viewport.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Vector2 s = ScreenSize();
  return {screen.x / s.x, screen.y / s.y, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Vector2 s = ScreenSize();
  return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 origin = transform().position();
  // Any positive depth gives the same direction, so the caller's z is ignored and 1 is used.
  const Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f});
  return {origin, (through - origin).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::WorldToCameraMatrix(float out[16]) const {
  const Transform& t = transform();
  const Quaternion inv = Quaternion::Inverse(t.rotation());
  const Vector3 ax = inv * Vector3::right();
  const Vector3 ay = inv * Vector3::up();
  const Vector3 az = inv * Vector3::forward();
  // The camera position in its own axes, negated below: an unrotated camera at z = -10 gets +10
  // there, placing the world origin 10 units ahead.
  const Vector3 p = inv * t.position();
  // Columns are the images of the world axes; the last column moves the camera to the origin.
  const float m[16] = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, -p.x, -p.y, -p.z, 1};
  std::copy(m, m + 16, out);
}

void Camera::ProjectionMatrixGL(float out[16]) const {
  const float f = 1.0f / std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  const float n = near_, fa = far_;
  std::fill(out, out + 16, 0.0f);
  out[0] = f / aspect();
  out[5] = f;
  // Camera space looks along +z; GL clip space wants -z in front, so z enters with the opposite sign.
  out[10] = (fa + n) / (fa - n);
  // Copies the camera-space z into w, for the perspective divide. With near 1 and far 3 the z row
  // is 2z - 3, so after the divide z = 1 gives -1 and z = 3 gives 1.
  out[11] = 1.0f;
  out[14] = -2.0f * fa * n / (fa - n);
}

}  // namespace rj
