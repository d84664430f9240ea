/*
 * Keeps one manager alive across scenes and turns an absence into a reward panel. The start and a
 * return from the background call CheckOfflineEarnings; the panel made here is remembered in a
 * handle, which lets HasPendingPayout tell whether it still exists.
 */
#include "economy/offline_earnings_manager.h"

#include "economy/money_earned_panel.h"
#include "economy/panel_placement.h"
#include "persistence/load_game_progress.h"

void OfflineEarningsManager::Awake() {
  if (OfflineEarningsManager* live = instance_.Get(); live != nullptr && live != this) {
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::MakeHandle(this);
  rj::DontDestroyOnLoad(gameObject());
}

void OfflineEarningsManager::Start() { LoadGameProgress::CheckOfflineEarnings(); }

void OfflineEarningsManager::OnApplicationPause(bool paused) {
  // A copy waiting for its removal does not check.
  if (paused || instance_.Get() != this) return;
  LoadGameProgress::CheckOfflineEarnings();
}

MoneyEarnedPanel* OfflineEarningsManager::DisplayMoneyEarnedOfflinePanel(float currencyAmount) {
  MoneyEarnedPanel* panel = economy::PlacePanel(moneyEarnedOfflinePanel);
  if (panel != nullptr) {
    panel->Init(currencyAmount, false);
    // Init leaves this flag alone, so it is set here, before the player can click; without it Pay
    // would add the cash but not move the visit time.
    panel->movesVisitTime = true;
    pendingPayout_ = rj::MakeHandle(panel);
  }
  return panel;
}

bool OfflineEarningsManager::HasPendingPayout() const {
  // A collected panel destroys itself; a scene load takes an uncollected one.
  return pendingPayout_.Get() != nullptr;
}
