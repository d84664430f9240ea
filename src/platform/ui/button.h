#pragma once
// Button: raises onClick when pressed and released on it while interactable.

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace rj {

class Button : public Selectable, public IPointerClickHandler {
 public:
  /// Raised on each click.
  Event<> onClick;

  /// Clicks the button from code or a submit key: raises onClick if active and interactable.
  void Press();

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace rj
