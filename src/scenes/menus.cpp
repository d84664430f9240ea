#include "scenes/menus.h"

#include "core/game_manager.h"
#include "economy/update_currency.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"

namespace {

constexpr rj::Color kUiDark{0.08f, 0.1f, 0.16f, 0.75f};

}  // namespace

void BuildMenus(rj::Scene& scene, GameManager& game) {
  // Main menu: the balance and the start prompt. The start touch itself goes
  // through the round driver's touch test, below any button.
  UiBuilder ui(scene, "MenuCanvas", 2);
  rj::GameObject& menu = ui.root();
  ui.AddImage(menu, "CashBack", {0.3f, 0.88f}, {0.7f, 0.94f}, kUiDark).SetRaycastTarget(false);
  rj::Text& cash = ui.AddText(menu, "Cash", "0", {0.3f, 0.88f}, {0.7f, 0.94f}, 64, {1, 0.9f, 0.3f, 1});
  cash.gameObject().AddComponent<UpdateCurrency>();
  ui.AddText(menu, "TapToPlay", "TAP TO PLAY", {0.1f, 0.3f}, {0.9f, 0.38f}, 90);
  game.menu = menu.handle();

  // Round complete: restart for the next round.
  UiBuilder done(scene, "RoundCompleteCanvas", 3);
  rj::GameObject& complete = done.root();
  done.AddImage(complete, "Shade", {0, 0}, {1, 1}, {0, 0, 0, 0.35f});
  done.AddText(complete, "Title", "AWESOME!", {0.1f, 0.62f}, {0.9f, 0.72f}, 110, {1, 0.85f, 0.2f, 1});
  rj::Button& restart = done.AddButton(complete, "RestartButton", "NEXT ROUND", {0.2f, 0.3f}, {0.8f, 0.38f},
                                       {0.2f, 0.7f, 0.3f, 1});
  restart.onClick.Subscribe([] { GameManager::Instance().Restart(); });
  complete.SetActive(false);
  game.roundCompleteMenu = complete.handle();
}

