#pragma once
// autodestroy: removes its object a fixed time after it starts.

#include "platform/engine/component.h"

class autodestroy : public rj::Component {
 public:
  /// Seconds (scaled) the object lives after its start.
  float deathtimer = 0.0f;

  void Start() override;
};
