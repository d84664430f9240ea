#pragma once
// Menu: the main menu shown before each round. It shows the cash balance and
// the best distance, hosts the three upgrade buttons, and every few rounds
// offers one upgrade the player cannot afford for a rewarded video.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace rj {
class Text;
}  // namespace rj
class CollectUnlockByRewarded;
class JetpackUpgrade;
class LocalizationManager;
class OfflineEarningsUpgrade;
class RampUpgrade;
class UpgradeBase;

class Menu : public rj::Component {
 public:
  /// Offer names, as reported to analytics.
  static constexpr const char* kRampOfferName = "RampSpeed";
  static constexpr const char* kJetpackOfferName = "JetPack";
  static constexpr const char* kOfflineOfferName = "Offline";

  /// Cash balance text (set with the scene).
  rj::Handle<rj::Text> currencyText;
  /// Best distance text (set with the scene).
  rj::Handle<rj::Text> bestScoreText;
  /// The scene's three upgrades (set with the scene).
  rj::Handle<RampUpgrade> rampUpgrade;
  rj::Handle<JetpackUpgrade> jetpackUpgrade;
  rj::Handle<OfflineEarningsUpgrade> offlineUpgrade;
  /// Overlay shown while the free-upgrade video plays (set with the scene).
  rj::Handle<CollectUnlockByRewarded> rewardedUpgradeLayer;
  /// The upgrade tutorial hint (set with the scene).
  rj::Handle<rj::GameObject> upgradeTutorialLayer;
  /// Offer name of the upgrade on offer.
  std::string rewardedUpgradeName = "undefined";

  /// Hides the tutorial hint once nothing is affordable; shows balance and best distance.
  void UpdateUI();
  /// Picks one unaffordable upgrade at random and offers its next level for a
  /// video, when a video is available; follows the availability from then on.
  void SetRewardedVideoForUpgrade();
  /// Plays the free-upgrade video (called by the upgrade carrying the offer).
  void RewardedUpgrade();
  /// The video's answer: true grants the offered level; the overlay closes either way.
  void OnRewardedUpgradeAnswer(bool result);
  /// Refreshes the three upgrade buttons.
  void OnRewardVideoAvailabilityChanged(bool available);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// The three upgrades in offer order (ramp, jetpack, offline); missing ones are null.
  UpgradeBase* Upgrade(int index) const;
  static const char* OfferName(int index);

  rj::ScopedConnection currencySubscription_;
  rj::Handle<LocalizationManager> languageManager_;
  rj::ScopedConnection languageListener_;
  rj::ScopedConnection rewardedAvailability_;
};
