#pragma once
// LocalAdMediation: the ad-mediation SDK's local stand-in. It behaves like the
// service as the game sees it, with no network:
// - Init starts it; loads asked for before Init (or for an ad unit Init left
//   out) wait and start when their unit is initialised.
// - An interstitial asked for with LoadInterstitial becomes ready (or fails to
//   load, by loadFailureRate) after interstitialLoadSeconds. Rewarded videos
//   load by themselves from Init on, and again after each show; a failed load
//   is retried after rewardedRetrySeconds. A banner loads after bannerLoadSeconds
//   and stays hidden until DisplayBanner.
// - A shown ad first fails to display by showFailureRate; otherwise it is on
//   screen for its show time. With autoClose (headless) it then closes by
//   itself; a rewarded video earns its reward by rewardRate, and a viewer who
//   will not earn it closes the video after rewardedSkipSeconds. Without
//   autoClose (an app drawing the ad) the ad stays until CloseAd, and a
//   rewarded video earns the reward once it has run its full length.
// Every delay counts real frames of the engine clock: the unscaled time, as
// the frame loop advances it (see SdkScheduler), never the wall clock and never
// the scaled time. Chances are drawn from rj::Random only for rates strictly
// between 0 and 1, so the default rates leave the game's random sequence alone.
// Events are raised in PreUpdate of a later frame than the call that caused
// them. Every call and every event is written to the journal
// (kJournalFile in the data folder). Engine::Reset returns it to its initial
// state: not initialised, no ads, no listeners, settings read again.
//
// Events of a show, in order:
//   interstitial:   InterstitialAdOpened, InterstitialAdShowSucceeded, ImpressionDataReady,
//                   ... InterstitialAdClosed
//                   (or InterstitialAdShowFailed instead of all of them)
//   rewarded video: RewardedVideoAvailabilityChanged(false), RewardedVideoAdOpened,
//                   RewardedVideoAdStarted, ImpressionDataReady, ... RewardedVideoAdEnded,
//                   RewardedVideoAdRewarded, RewardedVideoAdClosed
//                   (a skipped video: ... RewardedVideoAdClosed without Ended and Rewarded;
//                   a display failure: AvailabilityChanged(false), RewardedVideoAdShowFailed)

#include <array>
#include <optional>
#include <string>

#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/ad_mediation_settings.h"
#include "platform/sdk/sdk_journal.h"
#include "platform/sdk/sdk_scheduler.h"

namespace rj {

class LocalAdMediation final : public AdMediationService {
 public:
  /// The journal's file in the data folder.
  static constexpr const char* kJournalFile = "sdk-ad-mediation.jsonl";

  LocalAdMediation();
  ~LocalAdMediation() override;

  /// The installed service if it is a LocalAdMediation, else null.
  static LocalAdMediation* Installed();

  void Init(std::string_view appKey) override;
  void Init(std::string_view appKey, const std::vector<std::string>& adUnits) override;
  bool IsInitialized() const override { return initialized_; }
  void SetConsent(bool consent) override;
  void SetAdaptersDebug(bool enabled) override;
  void ValidateIntegration() override;
  void OnApplicationPause(bool paused) override;

  void LoadInterstitial() override;
  bool IsInterstitialReady() override;
  void ShowInterstitial() override;
  void ShowInterstitial(std::string_view placement) override;

  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo() override;
  void ShowRewardedVideo(std::string_view placement) override;
  std::optional<AdPlacement> GetPlacementInfo(std::string_view placement) override;

  void LoadBanner(BannerSize size, BannerPosition position) override;
  void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;

  bool IsShowingAd() const override { return showing_.has_value(); }
  std::optional<ShownAd> CurrentAd() const override;
  void CloseAd() override;
  void ClickAd() override;
  BannerView Banner() const override;
  void ClickBanner() override;

  // ---- Stand-in controls and state --------------------------------------------
  /// The settings in use, read from the asset when first needed after
  /// construction or Engine::Reset.
  const AdMediationSettings& settings();
  /// Uses `settings` instead of the asset's until the next Engine::Reset.
  void SetSettings(AdMediationSettings settings);
  /// Overrides the settings' autoClose, also across Engine::Reset (an app that
  /// draws ads sets false once); nullopt removes the override.
  void SetAutoCloseOverride(std::optional<bool> autoClose);

  SdkJournal& journal() { return journal_; }
  const SdkJournal& journal() const { return journal_; }
  const std::string& appKey() const { return appKey_; }
  /// Last consent given, or nullopt when none was.
  std::optional<bool> consent() const { return consent_; }
  bool adaptersDebug() const { return adaptersDebug_; }
  bool paused() const { return paused_; }

 private:
  enum class SlotState { Idle, Loading, Ready, Showing };
  struct Showing {
    AdKind kind;
    std::string placement;
    double startedAt;  // unscaled time of the show call
    double duration;
    bool opened = false;
    bool rewardEarned = false;
    int task = 0;    // the open, end or close that is scheduled next
    int serial = 0;  // tells one show from the next
  };
  struct BannerSlot {
    BannerView view;
    int loadTask = 0;
    bool wantVisible = false;
  };

  void Reset();
  void Start(std::string_view appKey, std::array<bool, 3> units);
  bool UnitReady(AdKind kind) const;
  void StartInterstitialLoad();
  void StartRewardedLoad();
  void StartBannerLoad();
  /// The checks every show passes; the error to report when one fails.
  std::optional<AdError> ShowRefusal(SlotState state, const std::string& placement);
  void ShowFullScreen(AdKind kind, const std::string& placement);
  void Open();
  void EndRewarded(bool close);
  /// Takes the full-screen ad off and raises its closed event.
  void FinishShow();
  /// The closed event of a kind, and the reload that follows it.
  void RaiseClosed(AdKind kind);
  std::optional<AdPlacement> FindPlacement(std::string_view placement);
  /// The placement of the ad on screen (a bare one when it is not configured).
  AdPlacement ShownPlacement();
  /// Runs `task` in a later frame, `delay` real seconds on.
  int After(double delay, std::function<void()> task);
  /// Writes the event to the journal, then raises it with `raise`.
  void Raise(std::string_view name, SdkFields args, const std::function<void()>& raise);
  bool Roll(double rate);
  /// A load time: `seconds` varied by the settings' load jitter.
  double LoadTime(double seconds);
  SlotState& SlotOf(AdKind kind);

  SdkJournal journal_{kJournalFile};
  SdkScheduler scheduler_;
  std::optional<AdMediationSettings> settings_;
  std::optional<bool> autoCloseOverride_;

  bool initialized_ = false;
  std::string appKey_;
  std::array<bool, 3> unitEnabled_{false, false, false};
  std::optional<bool> consent_;
  bool adaptersDebug_ = false;
  bool paused_ = false;

  SlotState interstitial_ = SlotState::Idle;
  bool interstitialWaiting_ = false;  // asked for before its unit was initialised
  SlotState rewarded_ = SlotState::Idle;
  int rewardedLoadTask_ = 0;
  std::optional<Showing> showing_;
  int showSerial_ = 0;
  std::optional<BannerSlot> banner_;
};

}  // namespace rj
