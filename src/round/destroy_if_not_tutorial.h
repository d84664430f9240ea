#pragma once
// DestroyIfNotTutorial: removes its object unless this is the tutorial round.

#include "platform/engine/component.h"

class DestroyIfNotTutorial : public rj::Component {
 public:
  void Start() override;
};
