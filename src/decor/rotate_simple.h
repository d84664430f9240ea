#pragma once
// RotateSimple: turns its object steadily about an axis of its own.

#include "platform/engine/component.h"

class RotateSimple : public rj::Component {
 public:
  /// At start, replace `axis` by a random direction.
  bool randomizeAxisOnStart = false;
  /// Axis in the object's own frame; only its direction counts.
  rj::Vector3 axis{};
  /// Degrees per second of scaled time.
  float speed = 100.0f;

  void Start() override;
  void Update() override;
};
