#include "economy/upgrade_base.h"

#include <cmath>

#include "core/game_settings_manager.h"
#include "economy/currency_manager.h"
#include "platform/math/mathf.h"
#include "round/sling_shot.h"

void UpgradeBase::Awake() {
  freeForRV = false;
  // TODO(economy): call GetComponent<UpgradeUI>() once UpgradeUI exists:
  //   upgradeUI = rj::MakeHandle(GetComponent<UpgradeUI>());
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
  // TODO(economy): call AdManager::RewardedAvailable and Menu::RewardedUpgrade once they exist:
  //   if (freeForRV && AdManager rewarded video available) {
  //     if (Menu* menu = GetComponentInParent<Menu>()) menu->RewardedUpgrade();
  //     return;  // no cash changes hands on this path
  //   }
  CurrencyManager& currency = CurrencyManager::Instance();
  // The price is read before the level changes.
  const float price = UpgradeCost();
  if (!currency.CanBuy(price)) return;
  currency.Add(-price);
  IncreaseUpgradeLevel();
}

void UpgradeBase::IncreaseUpgradeLevel() {
  upgradeCount = upgradeCount + 1;
  LogEvent(upgradeCount);
  // TODO(economy): call UpgradeUI::UpdateUI once it exists, then start its purchase bounce:
  //   if (UpgradeUI* ui = upgradeUI.Get()) { ui->UpdateUI(); ui->timer = -6.283f; }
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
  // TODO(economy): call UpgradeUI::UpdateUI once it exists:
  //   if (UpgradeUI* ui = upgradeUI.Get()) ui->UpdateUI();
}
