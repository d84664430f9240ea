#pragma once
// Pointer event data and the handler interfaces the event system calls.
// A component receives an event by also deriving from a handler interface;
// events go to the nearest object at or above the hit that has an active,
// enabled component implementing the interface.

#include "platform/math/vector.h"

namespace rj {

class Canvas;
class GameObject;
class Graphic;

/// One UI element under the pointer. Transient: valid for the frame it was
/// produced in (the objects it names may be destroyed at the frame's end).
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  /// The canvas that orders the hit element (root or override-sorting canvas).
  Canvas* canvas = nullptr;
  /// Distance from the camera for world canvases; 0 for screen canvases.
  float distance = 0.0f;
  int sortingOrder = 0;
  /// Draw position within its canvas: higher is drawn later (nearer the top).
  int depth = 0;
  /// Pointer position in pixels.
  Vector2 screenPosition;
  /// Position of this result in the sorted list (0 = topmost).
  int index = 0;

  bool isValid() const { return gameObject != nullptr; }
};

/// What a handler learns about the pointer.
struct PointerEventData {
  /// -1 for the primary pointer (mouse, or the first touch).
  int pointerId = -1;
  /// Pixels, y from the bottom.
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  /// The topmost hit at this event.
  RaycastResult pointerCurrentRaycast;
  /// The topmost hit at the press.
  RaycastResult pointerPressRaycast;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
/// Press and release on the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
/// Pointer moves while pressed on this handler (every frame the position changes).
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};

}  // namespace rj
