#pragma once
// RatingAppController: the game's own rating prompt. When its scene starts,
// the popup asking whether the player enjoys the game is shown if the rounds
// played have reached the stored threshold (SettingsSave::NextRating). A yes
// opens the game's store page and moves the threshold 200 rounds on; a no
// moves it on by I_RATING_POPUP_NOT_ENJOYING_DELTA. Both answers are
// reported to analytics.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class RatingAppController : public rj::Component {
 public:
  /// Rounds the threshold moves on after a yes.
  static constexpr std::int32_t kEnjoyingYesDelta = 200;
  /// Settings asset and key holding the store's web address (scheme and host).
  static constexpr std::string_view kRatingSettings = "RatingSettings";
  static constexpr std::string_view kStoreAddressKey = "storeAddress";
  /// The address used when the settings asset has none.
  static constexpr std::string_view kDefaultStoreAddress = "https://play.google.com";
  /// Path and query of the game's page, followed by the package identifier.
  static constexpr std::string_view kStorePagePath = "/store/apps/details?id=";

  /// The popup (set up with the scene).
  rj::Handle<rj::GameObject> popupEnjoying;
  /// The game's store page, built when the component starts.
  std::string ratingURI;

  /// The store's address followed by the page path and the package identifier.
  static std::string StorePageAddress();

  /// Builds ratingURI, hides the popup, and shows it (reported to analytics)
  /// once the rounds played have reached the threshold.
  void Start() override;
  /// Popup's yes: reports it, moves the threshold 200 on, opens the store page, hides the popup.
  void OnEnjoyingYes();
  /// Popup's no: reports it, moves the threshold on by the tuned delta, hides the popup.
  void OnEnjoyingNo();

 private:
  void ShowPopup(bool shown);
  /// Moves the stored threshold on by `delta` from its own old value.
  static void MoveNextRating(std::int64_t delta);
};
