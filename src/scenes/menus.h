#pragma once
// The MainGame scene's menus: the main menu shown before a round and the
// round-complete screen shown after it.

#include "platform/engine/runtime.h"

class GameManager;

/// Builds both menus in `scene` and hands them to `game` (menu, roundCompleteMenu).
void BuildMenus(rj::Scene& scene, GameManager& game);
