/*
 * Schedules the round's reward panel and handles the restart button. The delayed call turns the
 * score into cash, takes the panel template from the game manager and passes the amount to Init
 * with the restart flag set, so collecting leads to the next round.
 */
#include "economy/round_complete_menu.h"

#include <cstdint>

#include "core/game_manager.h"
#include "economy/money_earned_panel.h"
#include "economy/panel_placement.h"
#include "platform/engine/object_functions.h"
#include "round/score_manager.h"
#include "tuning/dvr.h"

namespace {

// The search covers the case where no instance is stored; callers still have to handle null.
GameManager* RoundDriver() {
  GameManager* game = GameManager::StoredInstance();
  return game != nullptr ? game : rj::FindObjectOfType<GameManager>();
}

}  // namespace

void RoundCompleteMenu::Start() {
  Invoke("DisplayMoneyEarnedPanel", displayDelay, [this] { DisplayMoneyEarnedPanel(); });
}

MoneyEarnedPanel* RoundCompleteMenu::DisplayMoneyEarnedPanel() {
  const float factor = static_cast<float>(static_cast<std::int64_t>(DVR::DISTANCE_TO_MONEY_MULTIPLIER));
  // Single precision and not rounded: the payout keeps the distance's fraction.
  const float payout = ScoreManager::Instance().score * factor;
  GameManager* game = RoundDriver();
  if (game == nullptr) return nullptr;
  MoneyEarnedPanel* panel = economy::PlacePanel(game->moneyEarnedPanel);
  if (panel != nullptr) panel->Init(payout, true);
  return panel;
}

void RoundCompleteMenu::RestartOnClick() {
  if (GameManager* game = RoundDriver()) game->Restart();
}
