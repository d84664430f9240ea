#pragma once
// OfflineEarningsManager: pays a returning player for the time away. It lives
// for the whole run (a later copy removes its own object), checks at its start
// and at every return from the background, and puts up the offline reward panel.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

class MoneyEarnedPanel;

class OfflineEarningsManager : public rj::Component {
 public:
  /// Template of the offline reward panel (set with the scene). Kept across
  /// scene loads with the manager, so it must not refer to scene objects.
  rj::ObjectTemplate moneyEarnedOfflinePanel;

  /// The live manager, or null.
  static OfflineEarningsManager* Instance() { return instance_.Get(); }

  /// Puts up the offline panel under the "Canvas" object for `currencyAmount`
  /// (no restart after collecting; collecting moves the visit time). Returns
  /// the panel, or null without a template.
  MoneyEarnedPanel* DisplayMoneyEarnedOfflinePanel(float currencyAmount);
  /// Whether a payout put up by this manager is still waiting to be collected.
  bool HasPendingPayout() const;

  void Awake() override;
  void Start() override;
  /// A return from the background (paused false) checks again; going away does nothing.
  void OnApplicationPause(bool paused) override;

 private:
  static inline rj::Handle<OfflineEarningsManager> instance_;
  rj::Handle<MoneyEarnedPanel> pendingPayout_;
};
