#include "scenes/menus.h"

#include <string>
#include <utility>

#include "analytics/rating_app_controller.h"
#include "core/game_manager.h"
#include "decor/select_game_title.h"
#include "economy/cash_rewarded_video_popup.h"
#include "economy/menu.h"
#include "economy/money_earned_panel.h"
#include "economy/offline_earnings_manager.h"
#include "economy/panel_placement.h"
#include "economy/round_complete_menu.h"
#include "economy/upgrade_ui.h"
#include "economy/upgrades_manager.h"
#include "garage/collect_unlock_by_rewarded.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

using namespace ui_theme;

namespace {

constexpr int kButtonFont = 52;

struct PanelLook {
  const char* name;
  const char* titleKey;  // null: no title
  const char* titleEnglish;
  const char* messageKey;  // null: no message line
  const char* messageEnglish;
  const char* claimButton;
  const char* videoButton;
  const char* videoKey;
  const char* videoEnglish;
  const char* noThanksButton;
  int multiplier;
};

// The reward panel: a shade that takes every touch, the amount, a plain
// collect group, and a video group with the multiplied offer and a plain
// collect under it.
rj::ObjectTemplate PanelTemplate(const PanelLook& look) {
  rj::ObjectTemplate t;
  t.name = look.name;
  t.build = [look](rj::GameObject& root) {
    UiBuilder ui(root);
    ui.AddImage(root, "Shade", {0, 0}, {1, 1}, kShade);
    rj::GameObject& box = ui.AddImage(root, "Box", {0.08f, 0.3f}, {0.92f, 0.72f}, kPanel).gameObject();
    if (look.titleKey != nullptr)
      ui.AddLocalizedText(box, "Title", look.titleKey, look.titleEnglish, {0.05f, 0.8f}, {0.95f, 0.95f}, 80, kGold);
    if (look.messageKey != nullptr)
      ui.AddLocalizedText(box, "Message", look.messageKey, look.messageEnglish, {0.05f, 0.68f}, {0.95f, 0.79f}, 40);
    rj::Text& amount = ui.AddText(box, "Amount", "0", {0.1f, 0.48f}, {0.9f, 0.66f}, 110, kCash);

    auto& panel = root.AddComponent<MoneyEarnedPanel>();
    panel.currencyText = rj::MakeHandle(&amount);
    panel.multiplier = look.multiplier;

    rj::GameObject& collect = ui.AddGroup(box, "Collect", {0, 0}, {1, 0.46f});
    OnClick(ui.AddLocalizedButton(collect, look.claimButton, "COLLECT", "COLLECT", {0.2f, 0.3f}, {0.8f, 0.7f}, kGreen,
                                  kButtonFont),
            panel, &MoneyEarnedPanel::CollectOnClick);
    rj::GameObject& video = ui.AddGroup(box, "RvAvailable", {0, 0}, {1, 0.46f});
    OnClick(ui.AddLocalizedButton(video, look.videoButton, look.videoKey, look.videoEnglish, {0.15f, 0.45f},
                                  {0.85f, 0.9f}, kVideo, kButtonFont),
            panel, &MoneyEarnedPanel::CollectRVOnClick);
    OnClick(ui.AddLocalizedButton(video, look.noThanksButton, "NO_THANKS", "No, thanks", {0.3f, 0.08f}, {0.7f, 0.35f},
                                  kGrey, 40),
            panel, &MoneyEarnedPanel::CollectOnClick);
    panel.collect = collect.handle();
    panel.rvAvailable = video.handle();
    video.SetActive(false);  // Init shows the group that fits the availability
  };
  return t;
}

// One upgrade button: title, level or rate line, price line, the grey cover,
// the video badge and the first-return highlight.
UpgradeUI& BuildUpgradeButton(UiBuilder& ui, rj::GameObject& parent, const char* name, const char* titleKey,
                              const char* titleEnglish, float left, float right, UpgradeBase* upgrade) {
  rj::Button& button = ui.AddButton(parent, name, titleEnglish, {left, 0.02f}, {right, 0.15f}, kBlue, 40);
  rj::GameObject& object = button.gameObject();
  if (rj::Text* title = UiBuilder::ButtonLabel(button)) {
    rj::RectTransform* rect = title->GetComponent<rj::RectTransform>();
    rect->SetAnchorMin({0.04f, 0.7f});
    rect->SetAnchorMax({0.96f, 0.96f});
    UiBuilder::Localize(*title, titleKey);
  }
  rj::Text& level = ui.AddText(object, "LevelText", "", {0.04f, 0.38f}, {0.96f, 0.68f}, 48);
  rj::Text& price = ui.AddText(object, "PriceText", "", {0.04f, 0.06f}, {0.96f, 0.36f}, 56, kCash);
  // The covers never take the click from the button under them. The grey one
  // lies under the texts, so a greyed button still shows its level and price.
  rj::Image& fade = ui.AddImage(object, "Fade", {0, 0}, {1, 1}, kGrey);
  fade.SetRaycastTarget(false);
  fade.transform().SetAsFirstSibling();
  rj::Image& badge = ui.AddImage(object, "FreeOverlay", {0.55f, 0.82f}, {1.04f, 1.08f}, kVideo);
  badge.SetRaycastTarget(false);
  ui.AddLocalizedText(badge.gameObject(), "Text", "FREE", "FREE", {0, 0}, {1, 1}, 36);
  rj::Image& highlight = ui.AddImage(object, "TutorialHighlight", {0, 1.0f}, {1, 1.06f}, kGold);
  highlight.SetRaycastTarget(false);

  auto& upgradeUi = object.AddComponent<UpgradeUI>();
  upgradeUi.levelText = rj::MakeHandle(&level);
  upgradeUi.priceText = rj::MakeHandle(&price);
  upgradeUi.bgImage = rj::MakeHandle(button.GetComponent<rj::Image>());
  upgradeUi.fadeUIImage = rj::MakeHandle(&fade);
  upgradeUi.freeOverlay = badge.gameObject().handle();
  upgradeUi.tutorialHighlight = highlight.gameObject().handle();
  if (upgrade != nullptr) {
    // The upgrades share one object, so each button is told its upgrade.
    upgradeUi.upgrade = rj::MakeHandle(upgrade);
    upgrade->upgradeUI = rj::MakeHandle(&upgradeUi);
  }
  OnClick(button, upgradeUi, &UpgradeUI::BuyUpgradeOnClick);
  return upgradeUi;
}

UpgradesManager* SceneUpgrades(rj::Scene& scene) {
  for (rj::GameObject* g : scene.GetRootGameObjects())
    if (auto* upgrades = g->GetComponent<UpgradesManager>()) return upgrades;
  return nullptr;
}

void BuildMainMenu(rj::Scene& scene, GameManager& game) {
  UiBuilder ui(scene, "MenuCanvas", kMenuCanvas);
  rj::GameObject& root = ui.root();
  ui.AddImage(root, "CashBack", {0.3f, 0.88f}, {0.7f, 0.94f}, kUiDark).SetRaycastTarget(false);
  rj::Text& cash = ui.AddText(root, "Cash", "0", {0.3f, 0.88f}, {0.7f, 0.94f}, 64, kCash);
  rj::Text& best = ui.AddText(root, "BestScore", "", {0.15f, 0.83f}, {0.85f, 0.87f}, 44);
  ui.AddLocalizedText(root, "TapToPlay", "TAP_TO_PLAY", "TAP TO PLAY", {0.1f, 0.3f}, {0.9f, 0.38f}, 90);
  rj::Text& hint = ui.AddLocalizedText(root, "UpgradeTutorial", "TUTORIAL_UPGRADE_HINT",
                                       "Buy upgrades and fly even further!", {0.05f, 0.17f}, {0.95f, 0.21f}, 40, kGold);

  auto& menu = root.AddComponent<Menu>();
  menu.currencyText = rj::MakeHandle(&cash);
  menu.bestScoreText = rj::MakeHandle(&best);
  menu.upgradeTutorialLayer = hint.gameObject().handle();

  UpgradesManager* upgrades = SceneUpgrades(scene);
  RampUpgrade* ramp = upgrades ? upgrades->rampUpgrade.Get() : nullptr;
  JetpackUpgrade* jetpack = upgrades ? upgrades->jetpackUpgrade.Get() : nullptr;
  OfflineEarningsUpgrade* offline = upgrades ? upgrades->offlineEarningsUpgrade.Get() : nullptr;
  menu.rampUpgrade = rj::MakeHandle(ramp);
  menu.jetpackUpgrade = rj::MakeHandle(jetpack);
  menu.offlineUpgrade = rj::MakeHandle(offline);
  BuildUpgradeButton(ui, root, "UpgradeRamp", "UPGRADE_RAMP_SPEED", "RAMP SPEED", 0.03f, 0.33f, ramp);
  BuildUpgradeButton(ui, root, "UpgradeJetpack", "UPGRADE_JETPACK", "JETPACK", 0.35f, 0.65f, jetpack);
  BuildUpgradeButton(ui, root, "UpgradeOffline", "UPGRADE_OFFLINE_EARNINGS", "OFFLINE EARNINGS", 0.67f, 0.97f, offline);

  // Shown while the free-upgrade video plays; it takes every touch meanwhile.
  rj::GameObject& overlay = ui.AddImage(root, "RewardedUpgradeLayer", {0, 0}, {1, 1}, kShade).gameObject();
  rj::Text& loading =
      ui.AddLocalizedText(overlay, "Loading", "LOADING_VIDEO", "Loading video...", {0.1f, 0.45f}, {0.9f, 0.55f}, 64);
  auto& layer = overlay.AddComponent<CollectUnlockByRewarded>();
  layer.loadingLayer = loading.gameObject().handle();
  menu.rewardedUpgradeLayer = rj::MakeHandle(&layer);
  // A video closed before its end is answered only by the next request: without
  // a way out the overlay would hold the menu for ever.
  OnClick(ui.AddLocalizedButton(overlay, "RewardedUpgradeClose", "CLOSE", "CLOSE", {0.3f, 0.6f}, {0.7f, 0.67f}, kGrey,
                                44),
          layer, &CollectUnlockByRewarded::Collect);
  overlay.SetActive(false);

  game.menu = root.handle();
}

void BuildRoundComplete(rj::Scene& scene, GameManager& game) {
  UiBuilder ui(scene, "RoundCompleteCanvas", kRoundCompleteCanvas);
  rj::GameObject& root = ui.root();
  ui.AddImage(root, "Shade", {0, 0}, {1, 1}, {0, 0, 0, 0.35f});
  // One title or the other, by whether the round set a new best; above the
  // distance beside the vehicle, which the camera frames at about three
  // quarters of the screen's height. The box holds one line, so a long title
  // shrinks onto it instead of wrapping on a tall screen.
  rj::Text& awesome = ui.AddLocalizedText(root, "Title", "ROUND_COMPLETE_AWESOME", "AWESOME!", {0.1f, 0.86f},
                                          {0.9f, 0.93f}, 110, kGold);
  rj::Text& newBest = ui.AddLocalizedText(root, "BestScoreTitle", "NEW_BEST_SCORE", "NEW BEST!", {0.1f, 0.86f},
                                          {0.9f, 0.93f}, 110, kGold);
  auto& titles = root.AddComponent<SelectGameTitle>();
  titles.awesomeTitle = awesome.gameObject().handle();
  titles.bestScoreTitle = newBest.gameObject().handle();
  auto& complete = root.AddComponent<RoundCompleteMenu>();
  // Next round without the payout.
  OnClick(ui.AddLocalizedButton(root, "SkipButton", "RESTART", "RESTART", {0.35f, 0.1f}, {0.65f, 0.16f}, kGrey, 40),
          complete, &RoundCompleteMenu::RestartOnClick);
  root.SetActive(false);
  game.roundCompleteMenu = root.handle();
  game.moneyEarnedPanel = menus::RoundPayoutPanelTemplate();
}

// The popup for a fixed cash reward after a video: loading, then the success
// layer with its collect button.
void BuildCashRewardPopup(UiBuilder& ui, rj::GameObject& canvas) {
  rj::GameObject& root = ui.AddImage(canvas, "CashRewardedVideoPopup", {0, 0}, {1, 1}, kShade).gameObject();
  rj::GameObject& box = ui.AddImage(root, "Box", {0.1f, 0.35f}, {0.9f, 0.65f}, kPanel).gameObject();
  rj::Text& price = ui.AddText(box, "Reward", "0", {0.1f, 0.55f}, {0.9f, 0.85f}, 100, kCash);
  rj::Text& loading =
      ui.AddLocalizedText(box, "Loading", "LOADING_VIDEO", "Loading video...", {0.1f, 0.1f}, {0.9f, 0.45f}, 56);
  rj::GameObject& success = ui.AddGroup(box, "Success", {0, 0}, {1, 0.5f});
  ui.AddLocalizedText(success, "Text", "REWARD_RECEIVED", "Reward received!", {0.1f, 0.6f}, {0.9f, 0.95f}, 48);
  rj::Button& collect = ui.AddLocalizedButton(success, "CashRewardCollectButton", "COLLECT", "COLLECT", {0.25f, 0.1f},
                                              {0.75f, 0.5f}, kGreen, kButtonFont);
  auto& popup = root.AddComponent<CashRewardedVideoPopup>();
  popup.textPrice = rj::MakeHandle(&price);
  popup.loadingLayer = loading.gameObject().handle();
  popup.successPopup = success.handle();
  OnClick(collect, popup, &CashRewardedVideoPopup::Collect);
  // Closing while the video is still awaited pays nothing (see the upgrade overlay).
  rj::Button& close = ui.AddLocalizedButton(root, "CashRewardClose", "CLOSE", "CLOSE", {0.3f, 0.26f}, {0.7f, 0.32f},
                                            kGrey, 44);
  ShowOnClick(close, root, false);
  success.SetActive(false);
  root.SetActive(false);
}

// The rating prompt over the main menu: a box between the balance and the
// tap-to-play line. It leaves the rest of the menu free, so a tap to play still
// starts the round, and it goes away with the menu when the round starts.
void BuildRatingPopup(rj::Scene& scene, GameManager& game) {
  rj::GameObject* menu = game.menu.Get();
  if (menu == nullptr) return;
  rj::GameObject& popup = rj::GameObject::Create("RatingPopup", &menu->transform());
  UiBuilder ui(popup);  // fills the menu; only the box takes touches
  rj::GameObject& box = ui.AddImage(popup, "Box", {0.1f, 0.52f}, {0.9f, 0.76f}, kPanel).gameObject();
  ui.AddLocalizedText(box, "Question", "RATING_ENJOYING_QUESTION", "Are you enjoying the game?", {0.06f, 0.55f},
                      {0.94f, 0.92f}, 60, kGold);
  rj::Button& yes = ui.AddLocalizedButton(box, "RatingEnjoyingYesButton", "YES", "YES", {0.08f, 0.1f}, {0.46f, 0.45f},
                                          kGreen, kButtonFont);
  rj::Button& no = ui.AddLocalizedButton(box, "RatingEnjoyingNoButton", "NO", "NO", {0.54f, 0.1f}, {0.92f, 0.45f},
                                         kGrey, kButtonFont);

  auto& controller = scene.CreateObject("RatingAppController").AddComponent<RatingAppController>();
  controller.popupEnjoying = popup.handle();
  OnClick(yes, controller, &RatingAppController::OnEnjoyingYes);
  OnClick(no, controller, &RatingAppController::OnEnjoyingNo);
  popup.SetActive(false);  // the controller decides when it starts
}

}  // namespace

namespace menus {

rj::ObjectTemplate RoundPayoutPanelTemplate() {
  return PanelTemplate({"MoneyEarnedPanel", "ROUND_PAYOUT_TITLE", "ROUND EARNINGS", nullptr, nullptr, "ClaimButton",
                        "TripleButton", "COLLECT_TRIPLE", "CLAIM x3", "NoThanksButton", 3});
}

rj::ObjectTemplate OfflinePanelTemplate() {
  return PanelTemplate({"MoneyEarnedOfflinePanel", "OFFLINE_EARNINGS_TITLE", "WELCOME BACK!",
                        "OFFLINE_EARNINGS_MESSAGE", "Your earnings while you were away:", "OfflineClaimButton",
                        "OfflineDoubleButton", "COLLECT_DOUBLE", "CLAIM x2", "OfflineNoThanksButton", 2});
}

}  // namespace menus

void BuildMenus(rj::Scene& scene, GameManager& game) {
  BuildMainMenu(scene, game);
  BuildRoundComplete(scene, game);
  BuildRatingPopup(scene, game);

  // The reward panels go under this canvas, above every menu; it stays active
  // through the round so a panel can appear at any time.
  UiBuilder panels(scene, "PanelCanvas", kPanelCanvas);
  panels.root().SetTag(economy::kPanelCanvasTag);
  BuildCashRewardPopup(panels, panels.root());

  // Lives for the whole run: the copy built by a later load removes itself.
  auto& offline = scene.CreateObject("OfflineEarningsManager").AddComponent<OfflineEarningsManager>();
  offline.moneyEarnedOfflinePanel = menus::OfflinePanelTemplate();
}
