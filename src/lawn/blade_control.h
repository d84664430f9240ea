#pragma once
// BladeControl: one of the mower's two fever blades. It slides out from a
// tucked-in position to its set place when shown and back when hidden, and
// switches its blade object off once fully back.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

class BladeControl : public rj::Component {
 public:
  /// The blade's visible part and its cutting collider (a child of this object).
  rj::Handle<rj::GameObject> blade;
  /// Spawned at the blade's pose each time it is shown (optional).
  rj::ObjectTemplate bladeParticleEffect;
  /// Local positions: tucked in, and fully out (the position set with the scene).
  rj::Vector3 startPosition, finalPosition;
  /// Seconds a slide out or back takes.
  float timerDelay = 0.8f;
  /// Seconds into the slide; below 0 the blade is hidden.
  float timer = 0.0f;
  bool isShowing = false;

  /// Starts sliding out (and shows the blade object).
  void ShowBlade();
  /// Starts sliding back; the blade object goes once it is back.
  void HideBlade();

  void Start() override;
  void Update() override;
};
