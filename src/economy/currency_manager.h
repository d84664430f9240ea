#pragma once
// CurrencyManager: the cash balance of the running scene. Other parts add to
// it, spend from it and test whether a price is affordable; every subscribed
// display hears about each change. The balance is not saved here: the progress
// save writes it and the progress load sets it.

#include <functional>
#include <string>

#include "core/scene_singleton.h"
#include "platform/engine/event.h"

class CurrencyManager : public SceneSingleton<CurrencyManager> {
 public:
  /// The change notification: no arguments, no result.
  using UpdateCurrency = std::function<void()>;

  /// Raised after every Add and Set. Class-wide, so a subscriber outlives scene
  /// loads unless it unsubscribes (every subscriber does so when disabled);
  /// the process reset drops every subscriber.
  static rj::Event<> OnUpdateCurrency;

  /// The balance in cash units (may hold fractions); 0 until the progress load sets it.
  float currentCurrency = 0.0f;

  /// balance += amountToAdd (a negative amount spends; nothing is refused), then notifies.
  void Add(float amountToAdd);
  /// balance = amount, then notifies.
  void Set(float amount);
  /// True unless the amount is above the balance (an equal balance can pay).
  bool CanBuy(float amountToSpend) const { return !(amountToSpend > currentCurrency); }
  float GetCurrentCurrency() const { return currentCurrency; }
  /// The balance as every cash display shows it.
  std::string GetFormattedCurrency() const;
};
