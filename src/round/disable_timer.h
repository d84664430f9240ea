#pragma once
// DisableTimer: hides and removes its object once the scene's tutorial timeout
// (game time) has run out.

#include "platform/engine/component.h"

class DisableTimer : public rj::Component {
 public:
  /// Seconds (scaled) left.
  float timer = 0.0f;

  void Start() override;
  void Update() override;
};
