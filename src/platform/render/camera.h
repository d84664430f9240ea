#pragma once
// Camera: a perspective view of the scene from its object's transform
// (looking along +Z, Y up), with conversions between world, viewport and
// screen points for the current screen size.

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/render/ray.h"

namespace rj {

/// What a camera clears its view to before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  /// Vertical field of view in degrees (clamped to [1, 179]).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float deg);
  /// Clip plane distances in metres.
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  /// Draw order among cameras: lower draws first.
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }

  /// Width / height of the screen.
  float aspect() const;
  /// Screen size in pixels (from the runtime's Screen).
  static Vector2 ScreenSize();

  /// The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  /// Every enabled camera on an active object, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  /// Pixels (y from the bottom) of a world point; z is its depth in front of
  /// the camera in metres (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The world point at screen pixel (x, y), z metres in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// Viewport coordinates run from (0,0) bottom-left to (1,1) top-right; z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  /// The ray from the camera through a screen pixel.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  /// World-to-camera matrix, 4x4 column-major, in the engine's left-handed frame
  /// (camera space: x right, y up, z forward).
  void WorldToCameraMatrix(float out[16]) const;
  /// Projection for OpenGL-style clip space (right-handed, z in [-1, 1]) from
  /// the left-handed camera space above; column-major.
  void ProjectionMatrixGL(float out[16]) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  Color background_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
};

}  // namespace rj
