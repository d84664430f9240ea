#pragma once
// ScaleTransition: zooms a panel in from a multiple of its size when it
// appears, and on Reverse() zooms it back out and hides it. Scaled time.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class Button;
}

class ScaleTransition : public rj::Component {
 public:
  /// The starting size as a multiple of the final one.
  float scaleMultipler = 5.0f;
  /// Local scale the zoom starts from (set at start).
  rj::Vector3 startScale{};
  /// Local scale the zoom ends at: the object's own scale at start.
  rj::Vector3 finalScale{};
  /// Length of the zoom, seconds.
  float animationTime = 1.0f;
  /// Seconds since the zoom began.
  float timer = 0.0f;
  /// Zooming out (after Reverse()) rather than in.
  bool reverse = false;
  /// Shown while the panel is up, hidden once it has zoomed out (set with the scene).
  rj::Handle<rj::GameObject> contentContainer;
  /// Usable while the panel is up (set with the scene).
  rj::Handle<rj::Button> startButton;

  /// Zooms the panel back out, then hides it; the button stops taking taps at once.
  void Reverse();
  /// Back to the start of the zoom-in, content shown and the button usable.
  void ResetVariables();

  void Start() override;
  void Update() override;

 private:
  void ShowContent(bool visible);
  void SetButtonInteractable(bool interactable);
};
