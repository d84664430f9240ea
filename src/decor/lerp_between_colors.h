#pragma once
// LerpBetweenColors: makes a UI image blink between two colours, in real time.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class Image;
}

class LerpBetweenColors : public rj::Component {
 public:
  /// Shown mid-cycle.
  rj::Color color1{};
  /// Shown at the start and end of each cycle.
  rj::Color color2{};
  /// The image on this object (taken at start).
  rj::Handle<rj::Image> mImage;
  /// Cycles per real second.
  float speed = 0.0f;
  /// Position in the current cycle, in (0, 1].
  float timer = 0.0f;

  void Start() override;
  void Update() override;
};
