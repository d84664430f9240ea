#pragma once
// AdManager: the game's single ad controller. It keeps whether an interstitial
// and a rewarded video are available and raises an event when either changes,
// shows interstitials when the pacing rule allows, runs rewarded videos for the
// screens that offer a reward and answers each request with rewarded (true) or
// not (false), and loads, then displays, a bottom banner after start-up.
// Interstitials and SDK events go to the mediation SDK directly; rewarded
// videos and the banner go through the Vantry facade. The first controller is
// Instance() and survives scene loads; a later one destroys its object.

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace rj {
struct AdError;
struct AdPlacement;
}  // namespace rj

class AdManager : public rj::Component {
 public:
  /// Raised with the new availability.
  using OnAdStateChanged = rj::Event<bool>;
  /// Receives the answer to a rewarded request: true when the reward was earned.
  using RewardedListener = std::function<void(bool)>;

  /// Value the rewarded availability takes whenever it is reset (while a
  /// video loads); false in the game.
  static bool DEBUG_REWARDED;

  /// Real (unscaled) seconds since the controller was created or the last
  /// interstitial was called.
  float timer = 0.0f;
  /// The mediation SDK has an interstitial ready.
  bool interstitialAvailable = false;
  /// A rewarded video can be shown.
  bool rewardedAvailable = false;
  OnAdStateChanged onIntertitialStateChanged;
  OnAdStateChanged onRewardedStateChanged;
  /// Raised each time the pacing rule calls an interstitial, ready or not,
  /// before it is shown; analytics logs it.
  static inline rj::Event<> OnInterstitialCalled;
  /// The answer owed to the screen that asked for the current rewarded video.
  RewardedListener rewardedListener;
  /// The two rewarded-video SDK listeners are registered.
  bool listenersDone = false;

  /// The single controller, or null.
  static AdManager* Instance() { return instance_.Get(); }

  bool InterstitialAvailable() const { return interstitialAvailable; }
  /// Raises onIntertitialStateChanged only when the value changes.
  void SetInterstitialAvailable(bool value);
  bool RewardedAvailable() const { return rewardedAvailable; }
  /// Raises onRewardedStateChanged only when the value changes.
  void SetRewardedAvailable(bool value);

  /// The game's pacing rule: after I_FIRST_AD_JUMPS rounds and more than
  /// I_FIRST_AD_SECONDS, then every I_AD_FREQUENCY_JUMPS rounds after more than
  /// I_AD_FREQUENCY_SECONDS; nothing without a controller.
  static void ShowInterstitial();
  /// Asks for a rewarded video; `listener` (may be empty) later gets true when
  /// the reward was earned, false otherwise. Without a controller it gets false at once.
  static void ShowRewarded(RewardedListener listener);
  /// Shows an interstitial now if one is available.
  void ShowInterstitialAd();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Init();
  /// Analytics, timer, log line, show: the pacing rule's call.
  void CallInterstitial();
  void OnInterstitialReady();
  void OnInterstitialClosed();
  void OnRewardedVideoRewarded(const rj::AdPlacement& placement);
  void OnRewardedVideoShowFailed(const rj::AdError& error);
  /// Answers the waiting listener, if any, and forgets it.
  void Answer(bool rewarded);
  rj::Routine BannerRoutine();
  rj::Routine RewardedLoadingRoutine();
  rj::Routine RewardedAvailabilityPoll();

  static inline rj::Handle<AdManager> instance_;
  rj::ScopedConnection interstitialReady_, interstitialClosed_;
  rj::ScopedConnection rewardedReceived_, rewardedShowFailed_;
};
