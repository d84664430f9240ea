#pragma once
// UpdateCurrency: keeps one UI text on its object in step with the cash balance.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

class UpdateCurrency : public rj::Component {
 public:
  /// The UI text on the same object (found when the component is created).
  rj::Handle<rj::Text> currencyText;

  void Awake() override;
  /// Subscribes to balance changes, then shows the current balance.
  void OnEnable() override;
  void OnDisable() override;

  /// Shows the formatted balance when the scene has a CurrencyManager; otherwise
  /// leaves the text as it is.
  void Refresh();

 private:
  rj::ScopedConnection subscription_;
};
