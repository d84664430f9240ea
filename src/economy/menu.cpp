/*
 * Keeps the menu's balance and best-distance texts current and runs the free-upgrade offer. Start
 * may place an offer on an upgrade the balance cannot pay for; RewardedUpgrade plays the video,
 * and its answer goes to the upgrades and then to the overlay. UpdateUI runs at start and again on
 * each currency or language change, through subscriptions released in OnDisable and OnDestroy.
 */
#include "economy/menu.h"

#include <cstdint>

#include "ads/ad_manager.h"
#include "analytics/analytics_manager.h"
#include "garage/collect_unlock_by_rewarded.h"
#include "economy/currency_manager.h"
#include "economy/jetpack_upgrade.h"
#include "economy/offline_earnings_upgrade.h"
#include "economy/ramp_upgrade.h"
#include "economy/rewarded_video.h"
#include "economy/upgrade_ui.h"
#include "economy/upgrades_manager.h"
#include "localization/localization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/ui/text.h"
#include "round/round_display_common.h"
#include "round/score_manager.h"
#include "tuning/dvr.h"

void Menu::Start() {
  const std::int64_t rounds = round_display::RoundsPlayed();
  // With a jump count of 3, an offer is tried after 3, 6 and 9 rounds. The zero checks rule out
  // round 0 and a division by zero.
  const std::int64_t jumps = DVR::FREE_UPGRADE_REWARDED_VIDEO_JUMPS;
  // A jump count of 0 never matches.
  if (rounds != 0 && jumps != 0 && rounds % jumps == 0) SetRewardedVideoForUpgrade();
  // Set before the UpdateUI call at the end, which can hide the hint but never shows it.
  if (rj::GameObject* hint = upgradeTutorialLayer.Get()) hint->SetActive(rounds == 1);
  if (LocalizationManager* manager = LocalizationManager::Instance()) {
    // Kept so that OnDestroy removes the listener from the same manager it was added to.
    languageManager_ = rj::MakeHandle(manager);
    languageListener_ = manager->AddListener([this] { UpdateUI(); });
  }
  UpdateUI();
}

void Menu::OnEnable() {
  currencySubscription_ = CurrencyManager::OnUpdateCurrency.SubscribeScoped([this] { UpdateUI(); });
}

void Menu::OnDisable() {
  currencySubscription_.Disconnect();
}

void Menu::OnDestroy() {
  // Released here and not in OnDisable: only Start leads to this subscription, so re-enabling the
  // menu would not bring it back.
  rewardedAvailability_.Disconnect();
  if (LocalizationManager* manager = languageManager_.Get()) manager->RemoveListener(languageListener_);
  languageManager_.Reset();
}

UpgradeBase* Menu::Upgrade(int index) const {
  switch (index) {
    case 0: return rampUpgrade.Get();
    case 1: return jetpackUpgrade.Get();
    case 2: return offlineUpgrade.Get();
    default: return nullptr;
  }
}

// Indices must match those of Upgrade(), because the offer loop uses one index for both.
const char* Menu::OfferName(int index) {
  switch (index) {
    case 0: return kRampOfferName;
    case 1: return kJetpackOfferName;
    default: return kOfflineOfferName;
  }
}

void Menu::UpdateUI() {
  CurrencyManager& currency = CurrencyManager::Instance();
  const float balance = currency.GetCurrentCurrency();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  const UpgradeBase* all[] = {upgrades.rampUpgrade.Get(), upgrades.jetpackUpgrade.Get(),
                              upgrades.offlineEarningsUpgrade.Get()};
  // Stays true only while each upgrade present costs more than the balance. With 50 cash and costs
  // of 50, 60 and 80 the hint stays, as an equal balance can pay.
  bool belowAll = true;
  for (const UpgradeBase* u : all)
    if (u != nullptr && !(balance < u->UpgradeCost())) belowAll = false;
  if (belowAll) {
    if (rj::GameObject* hint = upgradeTutorialLayer.Get()) hint->SetActive(false);
  }
  if (rj::Text* text = currencyText.Get()) text->SetText(currency.GetFormattedCurrency());
  if (rj::Text* text = bestScoreText.Get()) text->SetText(ScoreManager::Instance().GetBestScoreText());
}

void Menu::SetRewardedVideoForUpgrade() {
  const float balance = CurrencyManager::Instance().GetCurrentCurrency();
  int unaffordable = 0;
  for (int i = 0; i < 3; ++i)
    if (const UpgradeBase* u = Upgrade(i); u != nullptr && u->UpgradeCost() > balance) ++unaffordable;
  // Leaving here also skips the availability subscription below, so it exists only once an offer
  // was placed.
  if (unaffordable == 0 || !economy::RewardedVideoAvailable()) return;

  // The pick counts among the unaffordable upgrades, not all three: if the ramp is affordable and
  // pick is 1, the jetpack is position 0 and the offline upgrade, at position 1, gets the offer.
  const int pick = rj::Random::Range(0, unaffordable);
  int position = 0;
  for (int i = 0; i < 3; ++i) {
    UpgradeBase* u = Upgrade(i);
    if (u == nullptr || !(u->UpgradeCost() > balance)) continue;
    if (position++ != pick) continue;
    rewardedUpgradeName = OfferName(i);
    u->SetFreeForRv(true);
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance())
      analytics->LogRewardedUpgradeDisplayed(rewardedUpgradeName);
    break;
  }
  // The badge comes and goes with the availability.
  if (AdManager* ads = AdManager::Instance())
    rewardedAvailability_ =
        ads->onRewardedStateChanged.SubscribeScoped([this](bool available) { OnRewardVideoAvailabilityChanged(available); });
}

void Menu::RewardedUpgrade() {
  // Checked again because the video may have become unavailable since the offer was made.
  if (!economy::RewardedVideoAvailable()) return;
  // The overlay is prepared before the video is requested, since the answer ends in its
  // OnRewardedAnswer.
  if (CollectUnlockByRewarded* layer = rewardedUpgradeLayer.Get()) layer->Init();
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogRewardedUpgrade(rewardedUpgradeName);
  // The answer may come after a scene reload: then nobody is left to take it.
  const rj::Handle<Menu> self = rj::MakeHandle(this);
  AdManager::ShowRewarded([self](bool result) {
    if (Menu* menu = self.Get()) menu->OnRewardedUpgradeAnswer(result);
  });
}

void Menu::OnRewardedUpgradeAnswer(bool result) {
  if (result) {
    // Only the upgrade carrying the offer gains a level.
    for (int i = 0; i < 3; ++i)
      if (UpgradeBase* u = Upgrade(i)) u->OnRewardedVideoCompleted();
  }
  // Told of a refusal as well, and only after any level has been granted.
  if (CollectUnlockByRewarded* layer = rewardedUpgradeLayer.Get()) layer->OnRewardedAnswer(result);
}

// The new state itself is ignored; each button is simply told to refresh.
void Menu::OnRewardVideoAvailabilityChanged(bool) {
  for (int i = 0; i < 3; ++i)
    if (UpgradeBase* u = Upgrade(i))
      if (UpgradeUI* ui = u->upgradeUI.Get()) ui->UpdateUI();
}
