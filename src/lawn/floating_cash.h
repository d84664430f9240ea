#pragma once
// FloatingCash: a spinning tuft that flies from the mower to the camera's cash
// corner and pays its cash into the mode's progress when it arrives.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class FloatingCash : public rj::Component {
 public:
  /// Where it flies to; without one it pays at once.
  rj::Handle<rj::GameObject> target;
  /// Cash it carries.
  std::int32_t cash = 1;
  /// Spin, degrees per second about its own x, y and z axes.
  rj::Vector3 rotationSpeed;

  /// Distance (world units) at which it counts as arrived: the square root of 0.2.
  static float ArrivalDistance();

  void Update() override;
};
