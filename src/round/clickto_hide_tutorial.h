#pragma once
// ClicktoHideTutorial: a hint whose own button hides it once its timeout has run out.

#include "platform/engine/component.h"

class ClicktoHideTutorial : public rj::Component {
 public:
  /// Seconds (real time) left before the button can hide the hint.
  float timeout = 2.0f;

  /// The hint's button: hides its own object once the timeout is over.
  void OnTutorialClick();
  void Update() override;
};
