#pragma once
// Obstacle: something standing on a yard. Tiles it touches in its first
// `timer` seconds are blocked; then the component removes itself (its object stays).

#include "platform/engine/component.h"

class Obstacle : public rj::Component {
 public:
  /// Seconds left before the component removes itself.
  float timer = 0.5f;

  void Update() override;
};
