#pragma once
// Canvas: the root of a UI tree. A screen canvas covers the screen and is
// drawn over the 3D scene; a world canvas is a plane in the scene.

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/ui/hit_inputs.h"

namespace rj {

class Camera;
class CanvasScaler;

/// Where a canvas is drawn.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  Canvas() { AddKind(KindBit()); }
  /// The kind bit every Canvas carries (Component::kinds).
  static std::uint32_t KindBit();

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { ui_detail::SetHitInput(renderMode_, mode); }
  /// Order among canvases: higher is drawn later (on top) and hit first.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { ui_detail::SetHitInput(sortingOrder_, order); }
  /// A canvas nested under another one sorts on its own only with this set.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { ui_detail::SetHitInput(overrideSorting_, value); }
  /// Camera used to hit-test a world canvas; null means the main camera.
  Handle<Camera> worldCamera() const { return worldCamera_; }
  void SetWorldCamera(Handle<Camera> camera) { ui_detail::SetHitInput(worldCamera_, camera); }

  /// Pixels per canvas unit: the enabled CanvasScaler's answer for the current
  /// screen, else the value set here (1 by default). Always > 0.
  float scaleFactor() const;
  void SetScaleFactor(float s) { ui_detail::SetHitInput(scaleFactor_, s > 0 ? s : 1.0f); }

  /// Whether this canvas lays out its tree itself (it has no canvas above it).
  bool isRootCanvas() const;
  /// The topmost canvas above (or this one).
  Canvas& rootCanvas() const;
  /// Whether this canvas orders its tree on its own: a root canvas, or a
  /// nested one with overrideSorting.
  bool isSortingRoot() const;

  /// Screen size in pixels, from the runtime's Screen.
  static Vector2 ScreenSize();
  /// Every enabled canvas on an active object, in the order they were enabled.
  static const std::vector<Canvas*>& allCanvases();

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  Handle<Camera> worldCamera_;
  ui_detail::HitInputMark mark_;
};

}  // namespace rj
