#pragma once
// MoneyEarnedPanel: the reward panel. It shows an amount of cash and offers to
// take it as it is or, for a rewarded video, multiplied. The round-end payout
// restarts the round once taken; the offline-earnings payout just closes.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace rj {
class Text;
}  // namespace rj

class MoneyEarnedPanel : public rj::Component {
 public:
  /// Offer names reported to analytics, for the round payout and the offline payout.
  static constexpr const char* kRoundOfferName = "RoundCompleteTriple";
  static constexpr const char* kOfflineOfferName = "DoubleOffline";

  /// Shows the amount (set in the template).
  rj::Handle<rj::Text> currencyText;
  /// The cash on offer before any multiplier.
  float currencyAmount = 0.0f;
  /// True for the round payout (restart after collecting), false for offline earnings.
  bool shouldRestartAfterCollect = false;
  /// Group holding the plain collect button (set in the template).
  rj::Handle<rj::GameObject> collect;
  /// Group holding the rewarded-video button (set in the template).
  rj::Handle<rj::GameObject> rvAvailable;
  /// Factor applied when the video was watched.
  std::int32_t multiplier = 3;
  /// The offer was reported to analytics.
  bool analyticsNotified = false;
  /// An offline payout: collecting it stores the cash and moves the time of
  /// the last visit to now in one commit, so the absence is paid exactly once.
  bool movesVisitTime = false;

  /// Sets the amount and the kind of payout, shows the amount and applies the
  /// current video availability. Called by the creator right after creating the panel.
  void Init(float amount, bool shouldRestartAfterCollect);
  /// Shows the video button when a video is available (reporting the offer
  /// once), the plain collect button otherwise.
  void OnRewardedStateChanged(bool available);
  /// Plain collect: adds the amount, then closes (asking for an interstitial).
  void CollectOnClick();
  /// The video button: plays a rewarded video, or collects plainly when none is available.
  void CollectRVOnClick();
  /// The video's answer: the amount times the multiplier when rewarded, the plain amount otherwise.
  void OnRewardedAnswer(bool result);
  /// Restarts the round (after an interstitial when asked) or closes the panel.
  void OnCollectedClicked(bool showInterstitial);
  /// Adds `amount` to the balance (an offline payout also saves it with the visit time).
  void Pay(float amount);

  /// The offer name of this panel's kind.
  const char* OfferName() const { return shouldRestartAfterCollect ? kRoundOfferName : kOfflineOfferName; }

  void Start() override;
  void OnDestroy() override;

 private:
  rj::ScopedConnection rewardedState_;
};
