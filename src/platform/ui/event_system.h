#pragma once
// EventSystem: one per scene. Each frame, at the runtime's pointer phase
// (before Update), it hit-tests the primary pointer against every active
// canvas, sends press, release, click and drag events to the handlers under
// it, and remembers whether the pointer is over the UI.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/ui/pointer_events.h"

namespace rj {

class Canvas;

class EventSystem : public Component {
 public:
  /// The event system that processes input: the first enabled one, or null.
  static EventSystem* current();

  /// Every UI element under `screenPosition` (pixels), topmost first: active,
  /// enabled graphics with raycastTarget whose rectangle contains the point
  /// and that no canvas group keeps from blocking. Higher canvases come first
  /// (screen overlays above world canvases, higher sortingOrder above lower,
  /// nearer world canvases above farther), then later-drawn elements (later
  /// siblings and children) above earlier ones. Replaces the contents of `out`.
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& out) const;

  /// Whether the primary pointer was over a UI element at this frame's pointer
  /// phase. The id is accepted for either the mouse (-1) or a finger id; both
  /// name the primary pointer.
  bool IsPointerOverGameObject() const { return pointerOver_; }
  bool IsPointerOverGameObject(int pointerId) const { return pointerOver_; }
  /// The topmost element under the pointer at this frame's pointer phase, or null.
  GameObject* currentHoveredObject() const;
  /// The object a press is held on (the handler that got OnPointerDown), or null.
  GameObject* currentPressedObject() const;

  /// One pass of pointer processing from the runtime's Input. The frame loop
  /// calls it; a test may call it directly.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

  /// The nearest object at or above `from` with an active, enabled component
  /// implementing `Handler`; null if none.
  template <class Handler>
  static GameObject* FindHandler(GameObject* from);

 private:
  /// A hit with the keys it is sorted by.
  struct Hit {
    RaycastResult result;
    int canvasRank;
    bool overlay;
  };
  /// Everything a hit test on screen canvases reads, as of one test.
  struct HitInputs {
    std::uint64_t ui = 0;
    std::uint64_t structure = 0;
    int screenWidth = 0, screenHeight = 0;
    std::uint32_t dpiBits = 0;
    std::uint32_t xBits = 0, yBits = 0;
    bool operator==(const HitInputs&) const = default;
  };
  static HitInputs CurrentHitInputs(Vector2 screenPosition);
  /// RaycastAll; returns whether a world canvas was tested.
  bool Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) const;
  void Release(GameObject* over);

  bool pointerOver_ = false;
  bool pressed_ = false;
  Vector2 lastPosition_;
  Handle<GameObject> hovered_;
  Handle<GameObject> pressObject_;
  Handle<GameObject> dragObject_;
  PointerEventData data_;
  std::vector<RaycastResult> results_;
  /// What results_ was found from; reused while it is unchanged.
  HitInputs resultsFrom_;
  bool resultsReusable_ = false;
  mutable std::vector<Hit> hits_;
  mutable std::vector<Canvas*> canvases_;
};

namespace ui_detail {
/// Whether `go` has an active, enabled component implementing `Handler`.
template <class Handler>
bool HasHandler(const GameObject& go);
}  // namespace ui_detail

}  // namespace rj

#include "platform/engine/game_object.h"

namespace rj {

namespace ui_detail {
template <class Handler>
bool HasHandler(const GameObject& go) {
  for (Component* c : go.components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c)) return true;
  }
  return false;
}
}  // namespace ui_detail

template <class Handler>
GameObject* EventSystem::FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    if (ui_detail::HasHandler<Handler>(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace rj
