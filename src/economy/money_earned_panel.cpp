/*
 * Runs the payout of one reward amount, from display to closing. Init stores the amount and the
 * payout kind and picks the visible button; after Start, the ad manager's availability event keeps
 * switching it. A plain click goes straight to Pay, a video click gets there through
 * OnRewardedAnswer, and both finish in OnCollectedClicked. Init has to run before a click, since
 * the amount is zero until then.
 */
#include "economy/money_earned_panel.h"

#include "ads/ad_manager.h"
#include "analytics/analytics_manager.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "economy/my_tools.h"
#include "economy/rewarded_video.h"
#include "persistence/load_game_progress.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/object_functions.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"

void MoneyEarnedPanel::Init(float amount, bool restartAfterCollect) {
  currencyAmount = amount;
  shouldRestartAfterCollect = restartAfterCollect;
  if (rj::Text* text = currencyText.Get()) text->SetText(MyTools::FormatCurrency(amount));
  // Needs shouldRestartAfterCollect already set, because an available video is reported under
  // OfferName, which reads that flag.
  OnRewardedStateChanged(economy::RewardedVideoAvailable());
}

void MoneyEarnedPanel::Start() {
  if (AdManager* ads = AdManager::Instance())
    rewardedState_ = ads->onRewardedStateChanged.SubscribeScoped([this](bool available) { OnRewardedStateChanged(available); });
  // An offer Init already reported is reported once more at the next change to available.
  analyticsNotified = false;
}

void MoneyEarnedPanel::OnDestroy() { rewardedState_.Disconnect(); }

void MoneyEarnedPanel::OnRewardedStateChanged(bool available) {
  if (available) {
    if (!analyticsNotified) {
      analyticsNotified = true;
      if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->RewardedVideoDisplayed(OfferName());
    }
    if (rj::GameObject* g = rvAvailable.Get()) g->SetActive(true);
    if (rj::GameObject* g = collect.Get()) g->SetActive(false);
  } else {
    if (rj::GameObject* g = collect.Get()) g->SetActive(true);
    if (rj::GameObject* g = rvAvailable.Get()) g->SetActive(false);
  }
}

void MoneyEarnedPanel::Pay(float amount) {
  if (!movesVisitTime) {
    CurrencyManager::Instance().Add(amount);
    return;
  }
  // The batch has to open before the first write and stay alive to the end of the function, so
  // that the cash and the visit time reach the store together.
  rj::PreferenceBatch batch(rj::Prefs());
  CurrencyManager::Instance().Add(amount);
  LoadGameProgress::UpdateOfflineTime();
  SaveGameProgress::Save();
}

void MoneyEarnedPanel::CollectOnClick() {
  Pay(currencyAmount);
  OnCollectedClicked(true);
}

void MoneyEarnedPanel::CollectRVOnClick() {
  // The video may have gone since the button was shown; the player then still gets the plain
  // amount.
  if (!economy::RewardedVideoAvailable()) {
    CollectOnClick();
    return;
  }
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->RewardedVideoWatched(OfferName());
  // A panel gone by the time of the answer (collected meanwhile, or the scene
  // reloaded) pays nothing more.
  const rj::Handle<MoneyEarnedPanel> self = rj::MakeHandle(this);
  AdManager::ShowRewarded([self](bool result) {
    if (MoneyEarnedPanel* panel = self.Get()) panel->OnRewardedAnswer(result);
  });
}

void MoneyEarnedPanel::OnRewardedAnswer(bool result) {
  // With 200 on offer and a multiplier of 3, a rewarded answer pays 600 and an unrewarded one 200.
  const float amount = result ? currencyAmount * static_cast<float>(multiplier) : currencyAmount;
  Pay(amount);
  OnCollectedClicked(false);
}

void MoneyEarnedPanel::OnCollectedClicked(bool showInterstitial) {
  if (shouldRestartAfterCollect) {
    if (showInterstitial) AdManager::ShowInterstitial();
    GameManager* game = GameManager::StoredInstance();
    if (game == nullptr) game = rj::FindObjectOfType<GameManager>();
    if (game != nullptr) game->Restart();
    return;
  }
  gameObject().SetActive(false);
  rj::Destroy(gameObject());
}
