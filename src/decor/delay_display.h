#pragma once
// DelayDisplay: keeps its object out of sight for a while after it first appears.

#include "platform/engine/component.h"

class DelayDisplay : public rj::Component {
 public:
  /// Seconds (scaled) the object stays hidden.
  float delay = 3.0f;

  void Start() override;
};
