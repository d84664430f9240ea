/*
 * Simulates an ad mediation SDK with timers, random draws and a journal. Interstitials and
 * rewarded videos each have a slot that goes from idle through loading and ready to showing and
 * back, while at most one full-screen ad is held in showing_; the banner has a slot of its own.
 * Calls record themselves and change state, and their answers come later from scheduled tasks
 * through Raise, which journals an event and then runs its listeners. Listeners may call back into
 * this class, so state is settled before an event is raised and checked again after it.
 */
#include "platform/sdk/local_ad_mediation.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace rj {
namespace {

// The enumerator value is the position in the three-element unit arrays, so it must stay within 0
// to 2.
constexpr std::size_t Index(AdKind kind) { return static_cast<std::size_t>(kind); }

SdkFields ErrorFields(const AdError& e) {
  return {{"code", std::int64_t{e.code}}, {"description", e.description}};
}

SdkFields PlacementFields(const AdPlacement& p) {
  return {{"placement", p.name}, {"rewardName", p.rewardName}, {"rewardAmount", std::int64_t{p.rewardAmount}}};
}

std::string PositionName(BannerPosition p) { return p == BannerPosition::Top ? "TOP" : "BOTTOM"; }

double Now() { return static_cast<double>(Time::unscaledTime()); }

}  // namespace

LocalAdMediation::LocalAdMediation() : scheduler_([this] { Reset(); }) {}

LocalAdMediation::~LocalAdMediation() = default;

// The auto-close override and the show counter are left alone: the override outlives a reset, and
// serial numbers keep rising instead of starting over.
void LocalAdMediation::Reset() {
  settings_.reset();
  initialized_ = false;
  appKey_.clear();
  unitEnabled_ = {false, false, false};
  consent_.reset();
  adaptersDebug_ = false;
  paused_ = false;
  interstitial_ = SlotState::Idle;
  interstitialWaiting_ = false;
  rewarded_ = SlotState::Idle;
  rewardedLoadTask_ = 0;
  showing_.reset();
  banner_.reset();
  journal_.Clear();
  ClearListeners();
}

// Loads the settings on first use and again after a Reset. The override is applied on each call,
// so it also wins over settings installed later with SetSettings.
const AdMediationSettings& LocalAdMediation::settings() {
  if (!settings_) settings_ = AdMediationSettings::Load();
  if (autoCloseOverride_) settings_->autoClose = *autoCloseOverride_;
  return *settings_;
}

void LocalAdMediation::SetSettings(AdMediationSettings settings) { settings_ = std::move(settings); }

void LocalAdMediation::SetAutoCloseOverride(std::optional<bool> autoClose) { autoCloseOverride_ = autoClose; }

int LocalAdMediation::After(double delay, std::function<void()> task) {
  return scheduler_.Schedule(delay, std::move(task));
}

// The journal entry comes first, so it stands before the records of any calls the listeners make
// in response. The callback runs before Raise returns, which is why callers may capture their
// locals by reference.
void LocalAdMediation::Raise(std::string_view name, SdkFields args, const std::function<void()>& raise) {
  journal_.Event(name, std::move(args));
  raise();
}

// Rates at or beyond 0 and 1 are decided without a draw, so they leave the random sequence
// untouched. A rate of 0.25 succeeds when the draw is below 0.25.
bool LocalAdMediation::Roll(double rate) {
  if (rate <= 0.0) return false;
  if (rate >= 1.0) return true;
  return Random::value() < static_cast<float>(rate);
}

// Spreads a load time evenly around its nominal value. With 2 seconds and a jitter of 0.2, a draw
// of 0 gives 2 * 0.8 = 1.6, a draw of 0.5 gives 2, and a draw of 0.75 gives 2 * 1.1 = 2.2.
double LocalAdMediation::LoadTime(double seconds) {
  const double jitter = settings().loadJitter;
  if (jitter <= 0.0) return seconds;
  return seconds * (1.0 + jitter * (2.0 * static_cast<double>(Random::value()) - 1.0));
}

LocalAdMediation::SlotState& LocalAdMediation::SlotOf(AdKind kind) {
  return kind == AdKind::Interstitial ? interstitial_ : rewarded_;
}

bool LocalAdMediation::UnitReady(AdKind kind) const { return initialized_ && unitEnabled_[Index(kind)]; }

// ---- Set-up -----------------------------------------------------------------

void LocalAdMediation::Init(std::string_view appKey) {
  journal_.Call("Init", {{"appKey", std::string(appKey)}});
  Start(appKey, {true, true, true});
}

void LocalAdMediation::Init(std::string_view appKey, const std::vector<std::string>& adUnits) {
  std::string list;
  std::array<bool, 3> units{false, false, false};
  for (const std::string& name : adUnits) {
    if (!list.empty()) list += ",";
    list += name;
    bool known = false;
    for (AdKind kind : {AdKind::Interstitial, AdKind::RewardedVideo, AdKind::Banner}) {
      if (name == AdKindName(kind)) {
        units[Index(kind)] = true;
        known = true;
      }
    }
    // An unknown name still appears in the journalled list but enables nothing. A list made up
    // only of unknown names therefore starts no unit, because the test below looks at the list and
    // not at the matches.
    if (!known) Log::Warning("Ad mediation: unknown ad unit '" + name + "' ignored.");
  }
  // An empty list asks for nothing in particular: every unit starts.
  if (adUnits.empty()) units = {true, true, true};
  journal_.Call("Init", {{"appKey", std::string(appKey)}, {"adUnits", list}});
  Start(appKey, units);
}

// Only the first Init with a non-empty key takes effect; later ones change neither the key nor the
// units. A refused empty key leaves everything untouched, so a later Init can still succeed.
void LocalAdMediation::Start(std::string_view appKey, std::array<bool, 3> units) {
  if (initialized_) return;
  if (appKey.empty()) {
    Log::Warning("Ad mediation: Init needs an app key; the SDK stays uninitialised.");
    return;
  }
  initialized_ = true;
  appKey_ = std::string(appKey);
  unitEnabled_ = units;
  // UnitReady reads the flags set just above, so these checks must follow them. Interstitials and
  // banners load here only if they were asked for before Init, while rewarded videos load without
  // being asked.
  if (UnitReady(AdKind::Interstitial) && interstitialWaiting_) {
    interstitialWaiting_ = false;
    StartInterstitialLoad();
  }
  if (UnitReady(AdKind::RewardedVideo)) StartRewardedLoad();
  if (UnitReady(AdKind::Banner) && banner_ && !banner_->view.loaded && banner_->loadTask == 0) StartBannerLoad();
}

void LocalAdMediation::SetConsent(bool consent) {
  journal_.Call("SetConsent", {{"consent", consent}});
  consent_ = consent;
}

void LocalAdMediation::SetAdaptersDebug(bool enabled) {
  journal_.Call("SetAdaptersDebug", {{"enabled", enabled}});
  adaptersDebug_ = enabled;
}

void LocalAdMediation::ValidateIntegration() {
  journal_.Call("ValidateIntegration");
  Log::Info(std::string("Ad mediation integration: local stand-in, ") +
            (initialized_ ? "initialised with app key " + appKey_ : std::string("not initialised")) + ".");
}

void LocalAdMediation::OnApplicationPause(bool paused) {
  journal_.Call("OnApplicationPause", {{"paused", paused}});
  paused_ = paused;
}

// ---- Interstitials --------------------------------------------------------------

void LocalAdMediation::LoadInterstitial() {
  journal_.Call("LoadInterstitial");
  if (!UnitReady(AdKind::Interstitial) || interstitial_ == SlotState::Showing) {
    // Started once the unit is initialised, or once the ad on screen has closed.
    interstitialWaiting_ = true;
    return;
  }
  // When the slot is already loading or ready the call does nothing more, so it causes no second
  // ready event.
  if (interstitial_ == SlotState::Idle) StartInterstitialLoad();
}

void LocalAdMediation::StartInterstitialLoad() {
  interstitial_ = SlotState::Loading;
  After(LoadTime(settings().interstitialLoadSeconds), [this] {
    // A result that arrives after the slot has left the loading state is discarded without an
    // event.
    if (interstitial_ != SlotState::Loading) return;
    if (Roll(settings().loadFailureRate)) {
      // Set before the event, so a listener that calls LoadInterstitial again finds the slot idle
      // and starts a new load.
      interstitial_ = SlotState::Idle;
      const AdError error{AdErrorCode::kNoFill, "No fill"};
      Raise("InterstitialAdLoadFailed", ErrorFields(error), [&] { onInterstitialAdLoadFailed.Invoke(error); });
    } else {
      interstitial_ = SlotState::Ready;
      Raise("InterstitialAdReady", {}, [&] { onInterstitialAdReady.Invoke(); });
    }
  });
}

bool LocalAdMediation::IsInterstitialReady() {
  const bool ready = interstitial_ == SlotState::Ready;
  journal_.Call("IsInterstitialReady", {{"result", ready}});
  return ready;
}

void LocalAdMediation::ShowInterstitial() {
  journal_.Call("ShowInterstitial");
  const std::string placement = settings().defaultInterstitialPlacement;
  if (auto refusal = ShowRefusal(interstitial_, placement)) {
    // The refusal is answered from a task, not from inside the call, and leaves the slot as it
    // was. The error is copied because the local one is gone by then.
    After(0, [this, error = *refusal] {
      Raise("InterstitialAdShowFailed", ErrorFields(error), [&] { onInterstitialAdShowFailed.Invoke(error); });
    });
    return;
  }
  ShowFullScreen(AdKind::Interstitial, placement);
}

void LocalAdMediation::ShowInterstitial(std::string_view placement) {
  journal_.Call("ShowInterstitial", {{"placement", std::string(placement)}});
  // An empty placement selects the default one; the journal keeps the text as it was passed.
  const std::string name = placement.empty() ? settings().defaultInterstitialPlacement : std::string(placement);
  if (auto refusal = ShowRefusal(interstitial_, name)) {
    After(0, [this, error = *refusal] {
      Raise("InterstitialAdShowFailed", ErrorFields(error), [&] { onInterstitialAdShowFailed.Invoke(error); });
    });
    return;
  }
  ShowFullScreen(AdKind::Interstitial, name);
}

// ---- Rewarded videos ------------------------------------------------------------------

void LocalAdMediation::StartRewardedLoad() {
  // The retry task and the end of a show come here without checking the unit themselves.
  if (!UnitReady(AdKind::RewardedVideo)) return;
  rewarded_ = SlotState::Loading;
  rewardedLoadTask_ = After(LoadTime(settings().rewardedLoadSeconds), [this] {
    // Zero means no load task is pending. It is cleared first because the failure branch below
    // stores the id of the retry.
    rewardedLoadTask_ = 0;
    if (rewarded_ != SlotState::Loading) return;
    if (Roll(settings().loadFailureRate)) {
      // Rewarded loads are the SDK's own business: a failure only means
      // another try later; availability stays false.
      rewarded_ = SlotState::Idle;
      rewardedLoadTask_ = After(LoadTime(settings().rewardedRetrySeconds), [this] {
        rewardedLoadTask_ = 0;
        StartRewardedLoad();
      });
      return;
    }
    rewarded_ = SlotState::Ready;
    Raise("RewardedVideoAvailabilityChanged", {{"available", true}},
          [&] { onRewardedVideoAvailabilityChanged.Invoke(true); });
  });
}

bool LocalAdMediation::IsRewardedVideoAvailable() {
  const bool available = rewarded_ == SlotState::Ready;
  journal_.Call("IsRewardedVideoAvailable", {{"result", available}});
  return available;
}

void LocalAdMediation::ShowRewardedVideo() { ShowRewardedVideo(std::string_view{}); }

void LocalAdMediation::ShowRewardedVideo(std::string_view placement) {
  journal_.Call("ShowRewardedVideo", {{"placement", std::string(placement)}});
  const std::string name = placement.empty() ? settings().defaultRewardedPlacement : std::string(placement);
  if (auto refusal = ShowRefusal(rewarded_, name)) {
    After(0, [this, error = *refusal] {
      Raise("RewardedVideoAdShowFailed", ErrorFields(error), [&] { onRewardedVideoAdShowFailed.Invoke(error); });
    });
    return;
  }
  ShowFullScreen(AdKind::RewardedVideo, name);
}

std::optional<AdPlacement> LocalAdMediation::GetPlacementInfo(std::string_view placement) {
  journal_.Call("GetPlacementInfo", {{"placement", std::string(placement)}});
  return FindPlacement(placement);
}

// Returns a copy of the first match, so with duplicate names the earlier entry wins.
std::optional<AdPlacement> LocalAdMediation::FindPlacement(std::string_view placement) {
  for (const AdPlacement& p : settings().placements)
    if (p.name == placement) return p;
  return std::nullopt;
}

// Needs an ad in showing_. The settings may have been replaced since the show began; a placement
// no longer listed is reported with an empty reward of amount 0.
AdPlacement LocalAdMediation::ShownPlacement() {
  return FindPlacement(showing_->placement).value_or(AdPlacement{showing_->placement, "", 0});
}

// ---- Showing ----------------------------------------------------------------------------

std::optional<AdError> LocalAdMediation::ShowRefusal(SlotState state, const std::string& placement) {
  // The order decides which error is reported. An ad on screen has its own slot in the showing
  // state, not ready, so the test for a current ad has to come before the slot test or a repeated
  // show would be answered with "No ads to show".
  if (!initialized_) return AdError{AdErrorCode::kNotInitialised, "Mediation SDK is not initialised"};
  if (!FindPlacement(placement)) return AdError{AdErrorCode::kPlacementNotFound, "Placement " + placement + " is not found"};
  if (showing_) return AdError{AdErrorCode::kAdAlreadyShowing, "An ad is already showing"};
  if (state != SlotState::Ready) return AdError{AdErrorCode::kNoAdsToShow, "No ads to show"};
  return std::nullopt;
}

void LocalAdMediation::ShowFullScreen(AdKind kind, const std::string& placement) {
  const AdMediationSettings& s = settings();
  const bool rewarded = kind == AdKind::RewardedVideo;

  if (Roll(s.showFailureRate)) {
    // The ad is used up without ever reaching the screen.
    SlotOf(kind) = SlotState::Idle;
    // A rewarded failure reports the loss of availability before the failed show, and only then
    // starts the next load.
    After(0, [this, rewarded] {
      const AdError error{AdErrorCode::kDisplayFailed, "Ad failed to display"};
      if (rewarded) {
        Raise("RewardedVideoAvailabilityChanged", {{"available", false}},
              [&] { onRewardedVideoAvailabilityChanged.Invoke(false); });
        Raise("RewardedVideoAdShowFailed", ErrorFields(error), [&] { onRewardedVideoAdShowFailed.Invoke(error); });
        StartRewardedLoad();
      } else {
        Raise("InterstitialAdShowFailed", ErrorFields(error), [&] { onInterstitialAdShowFailed.Invoke(error); });
        if (interstitialWaiting_) {
          interstitialWaiting_ = false;
          StartInterstitialLoad();
        }
      }
    });
    return;
  }

  // The slot and showing_ are taken at once, though the ad opens later, so another show in between
  // is refused.
  SlotOf(kind) = SlotState::Showing;
  Showing show;
  show.kind = kind;
  show.placement = placement;
  show.startedAt = Now();
  show.duration = rewarded ? s.rewardedShowSeconds : s.interstitialShowSeconds;
  // Identifies this show, so that code running after listeners can tell it from a newer one.
  show.serial = ++showSerial_;
  showing_ = show;
  // Decided at the show so that the outcome does not depend on frame timing.
  const bool watchesToTheEnd = !rewarded || !s.autoClose || Roll(s.rewardRate);
  // A rewarded ad is cut short only with auto-close on and a failed reward roll; without
  // auto-close no roll is made. The outcome and the serial are copied into the task because
  // showing_ may hold another ad by the time they are read.
  showing_->task = After(0, [this, watchesToTheEnd, serial = show.serial] {
    Open();
    // A listener may have closed this ad, or even shown another.
    if (!showing_ || showing_->serial != serial) return;
    const AdMediationSettings& st = settings();
    if (showing_->kind == AdKind::Interstitial) {
      // Without auto-close the interstitial stays up until CloseAd, and the zero id tells CloseAd
      // that there is nothing to cancel.
      if (st.autoClose) showing_->task = After(showing_->duration, [this] { FinishShow(); });
      else showing_->task = 0;
    } else if (!watchesToTheEnd) {
      // A skipped video goes straight to FinishShow, so it closes without a reward. With a skip
      // time of 5 seconds and a video of 3 it closes at 3.
      showing_->task = After(std::min(st.rewardedSkipSeconds, showing_->duration), [this] { FinishShow(); });
    } else {
      // The reward comes at the end of the video in either mode. Auto-close is read when the task
      // runs; if it is off, the ad stays up until CloseAd.
      showing_->task = After(showing_->duration, [this] { EndRewarded(settings().autoClose); });
    }
  });
}

void LocalAdMediation::Open() {
  // Marked before the events, so a listener that calls ClickAd or CurrentAd already sees an open
  // ad. The clock restarts here, which leaves the wait before opening out of the elapsed time.
  showing_->opened = true;
  showing_->startedAt = Now();
  // Listeners may close the ad while it opens: nothing below reads showing_.
  const AdMediationSettings& s = settings();
  // Filled completely before the first event, since a listener may empty showing_. The impression
  // is raised even if one of them closes the ad.
  ImpressionData impression;
  impression.adUnit = showing_->kind;
  impression.placement = showing_->placement;
  impression.network = s.network;
  if (impression.adUnit == AdKind::Interstitial) {
    impression.revenue = s.interstitialRevenue;
    Raise("InterstitialAdOpened", {}, [&] { onInterstitialAdOpened.Invoke(); });
    Raise("InterstitialAdShowSucceeded", {}, [&] { onInterstitialAdShowSucceeded.Invoke(); });
  } else {
    impression.revenue = s.rewardedRevenue;
    Raise("RewardedVideoAvailabilityChanged", {{"available", false}},
          [&] { onRewardedVideoAvailabilityChanged.Invoke(false); });
    Raise("RewardedVideoAdOpened", {}, [&] { onRewardedVideoAdOpened.Invoke(); });
    Raise("RewardedVideoAdStarted", {}, [&] { onRewardedVideoAdStarted.Invoke(); });
  }
  Raise("ImpressionDataReady",
        {{"adUnit", std::string(AdKindName(impression.adUnit))},
         {"placement", impression.placement},
         {"network", impression.network},
         {"revenue", impression.revenue}},
        [&] { onImpressionDataReady.Invoke(impression); });
}

void LocalAdMediation::EndRewarded(bool close) {
  if (!showing_) return;
  // This task is the one now running, so the id is dropped and a CloseAd from a listener has
  // nothing to cancel.
  showing_->task = 0;
  showing_->rewardEarned = true;
  // Placement and serial are copied before the events, because a listener may close this ad and
  // show another. The serial test at the end keeps the newer ad from being closed in its place.
  const AdPlacement placement = ShownPlacement();
  const int serial = showing_->serial;
  Raise("RewardedVideoAdEnded", {}, [&] { onRewardedVideoAdEnded.Invoke(); });
  Raise("RewardedVideoAdRewarded", PlacementFields(placement), [&] { onRewardedVideoAdRewarded.Invoke(placement); });
  if (close && showing_ && showing_->serial == serial) FinishShow();
}

// Empties showing_ and the slot before raising the event, so a listener to the closed event can
// load or show again. The kind is copied first, since it is lost with showing_.
void LocalAdMediation::FinishShow() {
  if (!showing_) return;
  const AdKind kind = showing_->kind;
  showing_.reset();
  SlotOf(kind) = SlotState::Idle;
  RaiseClosed(kind);
}

void LocalAdMediation::RaiseClosed(AdKind kind) {
  if (kind == AdKind::Interstitial) {
    Raise("InterstitialAdClosed", {}, [&] { onInterstitialAdClosed.Invoke(); });
    // The slot is tested again because a load may already be under way: a listener may have
    // started one, and after CloseAd this runs from a later task, leaving time for a
    // LoadInterstitial in between. Without the test two loads would run for one slot.
    if (interstitialWaiting_ && interstitial_ == SlotState::Idle) {
      interstitialWaiting_ = false;
      StartInterstitialLoad();
    }
  } else {
    Raise("RewardedVideoAdClosed", {}, [&] { onRewardedVideoAdClosed.Invoke(); });
    if (rewarded_ == SlotState::Idle) StartRewardedLoad();
  }
}

std::optional<ShownAd> LocalAdMediation::CurrentAd() const {
  if (!showing_) return std::nullopt;
  ShownAd ad;
  ad.kind = showing_->kind;
  ad.placement = showing_->placement;
  ad.duration = showing_->duration;
  // Stays 0 until the ad opens and is not capped at the duration, so an ad waiting for CloseAd can
  // show more elapsed time than it lasts.
  ad.elapsed = showing_->opened ? std::max(0.0, Now() - showing_->startedAt) : 0.0;
  ad.rewardEarned = showing_->rewardEarned;
  return ad;
}

void LocalAdMediation::CloseAd() {
  journal_.Call("CloseAd");
  if (!showing_) return;
  // FinishShow checks only that some ad is showing, so a task left pending could close a later
  // one. Cancelling also means that a video closed before its end earns no reward.
  if (showing_->task != 0) scheduler_.Cancel(showing_->task);
  // Off the screen at once; the closed event follows in the next frame like
  // every other answer.
  const AdKind kind = showing_->kind;
  showing_.reset();
  SlotOf(kind) = SlotState::Idle;
  After(0, [this, kind] { RaiseClosed(kind); });
}

void LocalAdMediation::ClickAd() {
  journal_.Call("ClickAd");
  if (!showing_ || !showing_->opened) return;
  if (showing_->kind == AdKind::Interstitial) {
    After(0, [this] { Raise("InterstitialAdClicked", {}, [&] { onInterstitialAdClicked.Invoke(); }); });
  } else {
    // Copied now, because the ad may be gone when the task runs.
    const AdPlacement placement = ShownPlacement();
    After(0, [this, placement] {
      Raise("RewardedVideoAdClicked", PlacementFields(placement), [&] { onRewardedVideoAdClicked.Invoke(placement); });
    });
  }
}

// ---- Banners ----------------------------------------------------------------------------

void LocalAdMediation::LoadBanner(BannerSize size, BannerPosition position) {
  LoadBanner(size, position, std::string_view{});
}

void LocalAdMediation::LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) {
  journal_.Call("LoadBanner",
                {{"size", std::string("STANDARD")}, {"position", PositionName(position)}, {"placement", std::string(placement)}});
  // The load task checks only that a banner exists, so an old one left pending would mark the new
  // banner as loaded too early.
  if (banner_ && banner_->loadTask != 0) scheduler_.Cancel(banner_->loadTask);
  banner_ = BannerSlot{};
  banner_->view.size = size;
  banner_->view.position = position;
  banner_->view.placement = std::string(placement);
  // Before Init the request just stays in the slot, and Start begins the load.
  if (UnitReady(AdKind::Banner)) StartBannerLoad();
}

// Needs a banner in the slot; the callers make sure of it.
void LocalAdMediation::StartBannerLoad() {
  banner_->loadTask = After(LoadTime(settings().bannerLoadSeconds), [this] {
    if (!banner_) return;
    banner_->loadTask = 0;
    if (Roll(settings().loadFailureRate)) {
      // A failed load removes the banner, so DisplayBanner has no effect until the next
      // LoadBanner. It is removed before the event so that a banner requested by a listener is
      // kept.
      banner_.reset();
      const AdError error{AdErrorCode::kNoFill, "No fill"};
      Raise("BannerAdLoadFailed", ErrorFields(error), [&] { onBannerAdLoadFailed.Invoke(error); });
      return;
    }
    banner_->view.loaded = true;
    Raise("BannerAdLoaded", {}, [&] { onBannerAdLoaded.Invoke(); });
  });
}

void LocalAdMediation::DisplayBanner() {
  journal_.Call("DisplayBanner");
  // Only the wish is stored, so this may come before the load ends; Banner() reports the banner
  // visible once it is both loaded and wanted.
  if (banner_) banner_->wantVisible = true;
}

void LocalAdMediation::HideBanner() {
  journal_.Call("HideBanner");
  if (banner_) banner_->wantVisible = false;
}

void LocalAdMediation::DestroyBanner() {
  journal_.Call("DestroyBanner");
  if (banner_ && banner_->loadTask != 0) scheduler_.Cancel(banner_->loadTask);
  banner_.reset();
}

BannerView LocalAdMediation::Banner() const {
  if (!banner_) return BannerView{};
  BannerView view = banner_->view;
  view.visible = view.loaded && banner_->wantVisible;
  return view;
}

void LocalAdMediation::ClickBanner() {
  journal_.Call("ClickBanner");
  // Visibility is worked out by Banner(), so a click on a hidden or unfinished banner is
  // journalled but raises nothing.
  if (!Banner().visible) return;
  // One task raises the whole sequence of a click in a fixed order, from the click itself to the
  // dismissed screen.
  After(0, [this] {
    Raise("BannerAdClicked", {}, [&] { onBannerAdClicked.Invoke(); });
    Raise("BannerAdScreenPresented", {}, [&] { onBannerAdScreenPresented.Invoke(); });
    Raise("BannerAdLeftApplication", {}, [&] { onBannerAdLeftApplication.Invoke(); });
    Raise("BannerAdScreenDismissed", {}, [&] { onBannerAdScreenDismissed.Invoke(); });
  });
}

}  // namespace rj
