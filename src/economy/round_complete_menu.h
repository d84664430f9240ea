#pragma once
// RoundCompleteMenu: the round-complete screen. A moment after it appears it
// puts up the reward panel with the round's payout; its restart button starts
// the next round without paying.

#include "platform/engine/component.h"

class MoneyEarnedPanel;

class RoundCompleteMenu : public rj::Component {
 public:
  /// Seconds (game time) between the screen's start and the reward panel.
  float displayDelay = 2.0f;

  /// Puts up the reward panel from the round driver's template under the
  /// "Canvas" object, with distance x F_DISTANCE_TO_MONEY_MULTIPLIER.
  /// Returns the panel, or null when there is no template.
  MoneyEarnedPanel* DisplayMoneyEarnedPanel();
  /// Saves and reloads the scene through the round driver; pays nothing.
  void RestartOnClick();

  void Start() override;
};
