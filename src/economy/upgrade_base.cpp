#include "economy/upgrade_base.h"

#include <cmath>

#include "core/game_settings_manager.h"
#include "economy/currency_manager.h"
#include "economy/menu.h"
#include "economy/rewarded_video.h"
#include "economy/upgrade_ui.h"
#include "platform/math/mathf.h"
#include "round/sling_shot.h"

void UpgradeBase::Awake() {
  freeForRV = false;
  // The button on the same object wins; an upgrade whose button lives on an
  // object of its own keeps the one the scene gave it.
  if (UpgradeUI* ui = GetComponent<UpgradeUI>()) upgradeUI = rj::MakeHandle(ui);
  SetupRemoveVariables();
}

float UpgradeBase::UpgradeCost() const {
  const std::int32_t n = upgradeCount;
  if (n == 0) {
    // Shared by all three upgrades and returned as it is (not rounded).
    const GameSettings* settings = GameSettingsManager::Instance();
    return settings ? settings->firstUpgradePrice : GameSettings{}.firstUpgradePrice;
  }
  // Single precision throughout, as the prices were tuned with.
  const float a = static_cast<float>(baseUpgradeCost) * static_cast<float>(std::pow(upgradeMultiplier, n));
  const float b = static_cast<float>(linearPriceIncrementBylevel) * static_cast<float>(n);
  return rj::Mathf::Round(a + b);
}

void UpgradeBase::BuyUpgrade() {
  if (freeForRV && economy::RewardedVideoAvailable()) {
    // No cash changes hands on this path. The menu is looked for above this
    // object, then above its button.
    Menu* menu = GetComponentInParent<Menu>();
    if (menu == nullptr) {
      if (UpgradeUI* ui = upgradeUI.Get()) menu = ui->GetComponentInParent<Menu>();
    }
    if (menu != nullptr) menu->RewardedUpgrade();
    return;
  }
  // A level beyond the maximum is never sold.
  if (upgradeCount >= kMaxLevel) return;
  CurrencyManager& currency = CurrencyManager::Instance();
  // The price is read before the level changes.
  const float price = UpgradeCost();
  if (!currency.CanBuy(price)) return;
  currency.Add(-price);
  IncreaseUpgradeLevel();
}

void UpgradeBase::IncreaseUpgradeLevel() {
  if (upgradeCount >= kMaxLevel) return;
  upgradeCount = upgradeCount + 1;
  LogEvent(upgradeCount);
  if (UpgradeUI* ui = upgradeUI.Get()) {
    ui->UpdateUI();
    ui->timer = UpgradeUI::kBounceStart;
  }
  // The slingshot pulls back further with every ramp level.
  if (UpgradeType() == ::UpgradeType::RampSpeed) {
    if (SlingShot* slingshot = SlingShot::Instance()) slingshot->UpdateDistance();
  }
}

void UpgradeBase::OnRewardedVideoCompleted() {
  if (!freeForRV) return;
  freeForRV = false;
  IncreaseUpgradeLevel();
}

void UpgradeBase::SetFreeForRv(bool value) {
  freeForRV = value;
  if (UpgradeUI* ui = upgradeUI.Get()) ui->UpdateUI();
}
