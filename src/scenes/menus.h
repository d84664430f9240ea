#pragma once
// The MainGame scene's menus: the main menu with the balance, the best
// distance and the three upgrade buttons; the round-complete screen and its
// reward panel; the cash reward popup; the rating prompt over the main menu;
// and the run-wide offline earnings manager with its panel.

#include "platform/engine/runtime.h"

class GameManager;

/// Builds the menus in `scene` and hands them to `game` (menu,
/// roundCompleteMenu, moneyEarnedPanel). The upgrade buttons are bound to the
/// upgrades of the scene's UpgradesManager, which must already exist.
void BuildMenus(rj::Scene& scene, GameManager& game);

namespace menus {

/// The round payout panel template (collect, or triple for a video).
rj::ObjectTemplate RoundPayoutPanelTemplate();
/// The offline earnings panel template (collect, or double for a video).
rj::ObjectTemplate OfflinePanelTemplate();

}  // namespace menus
