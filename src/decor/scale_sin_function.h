#pragma once
// ScaleSinFunction: a steady pulse of the object's size, in real time (it
// keeps beating while the game is frozen).

#include "platform/engine/component.h"

class ScaleSinFunction : public rj::Component {
 public:
  /// The local scale the pulse swings around (taken at start).
  rj::Vector3 initialScale{};
  /// Phase of the pulse, radians.
  float timer = 0.0f;
  /// Swing as a fraction of the initial scale.
  float deltaSize = 0.3f;
  /// Radians per real second.
  float speed = 3.0f;

  void Start() override;
  void Update() override;
};
