/*
 * Decides at scene start whether to show the rating popup, by comparing the rounds played with a
 * stored threshold. Either answer moves that threshold on; leaving the popup unanswered keeps it,
 * so the popup returns at the next start.
 */
#include "analytics/rating_app_controller.h"

#include <algorithm>
#include <limits>

#include "analytics/analytics_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "tuning/dvr.h"

std::string RatingAppController::StorePageAddress() {
  std::string address = rj::Resources::LoadSettings(kRatingSettings).GetString(kStoreAddressKey, kDefaultStoreAddress);
  // The default passed above serves a missing key; this one serves a key that is present but
  // empty.
  if (address.empty()) address = kDefaultStoreAddress;
  // The page path brings its own slash.
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address + std::string(kStorePagePath) + rj::Application::identifier();
}

void RatingAppController::ShowPopup(bool shown) {
  if (rj::GameObject* popup = popupEnjoying.Get()) popup->SetActive(shown);
}

// Counts from the old threshold, not from the rounds played: a threshold of 10 answered yes at
// round 14 becomes 210, not 214. Near the limit, 2147483600 plus 200 is stored as 2147483647.
void RatingAppController::MoveNextRating(std::int64_t delta) {
  SettingsSave* settings = SettingsSave::GetInstance();
  if (settings == nullptr) return;
  // A remotely tuned delta may be anything: the threshold saturates rather than wrapping round.
  const std::int64_t next =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(settings->NextRating()) + delta,
                               std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  settings->SetNextRating(static_cast<std::int32_t>(next));
}

void RatingAppController::Start() {
  ratingURI = StorePageAddress();
  ShowPopup(false);
  const SettingsSave* settings = SettingsSave::GetInstance();
  // Reaching the threshold is enough: with a threshold of 5 the popup appears at 5 rounds played.
  if (settings == nullptr || settings->RoundsPlayed() < settings->NextRating()) return;
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogRatingPopupDisplay();
  ShowPopup(true);
}

void RatingAppController::OnEnjoyingYes() {
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogRatingPopupYes();
  MoveNextRating(kEnjoyingYesDelta);
  rj::Application::OpenURL(ratingURI);
  ShowPopup(false);
}

void RatingAppController::OnEnjoyingNo() {
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogRatingPopupNo();
  // A small delta can leave the threshold at or below the rounds played, in which case the popup
  // shows again at the next start.
  MoveNextRating(static_cast<std::int64_t>(DVR::RATING_POPUP_NOT_ENJOYING_DELTA));
  ShowPopup(false);
}
