#pragma once
// SinUpAndDown: bobs a UI element up and down about its place, in real time.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class RectTransform;
}

class SinUpAndDown : public rj::Component {
 public:
  /// The element's rectangle (taken at start).
  rj::Handle<rj::RectTransform> rt;
  /// Phase of the motion, radians.
  float timer = 0.0f;
  /// Anchored position at start (z 0).
  rj::Vector3 initialPos{};
  /// Anchored y at start, the centre of the motion.
  float initialY = 0.0f;
  /// Radians per real second.
  float speed = 0.0f;
  /// Amplitude in canvas units.
  float delta = 0.0f;

  void Start() override;
  void Update() override;
};
