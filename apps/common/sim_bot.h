#pragma once
// SimBot: a player for headless runs. It drives the game only through the raw
// input path (touches at screen positions, the same events a phone or the
// window sends): it accepts the privacy screen, taps to start a round, holds
// the jetpack by its policy, and clicks the round-complete screen's buttons.
// Every frame it also watches the round and measures what a report needs.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"

class GameManager;
namespace rj {
class Button;
}

struct RoundReport {
  int round = 0;  ///< 1-based, counted by this bot
  int store_round = 0;  ///< `round` counted on from the rounds the data folder had played before the run
  int onboarding = 0;
  bool completed = false;  ///< false: abandoned after the round time limit
  double distance_m = 0, best_m = 0;
  double air_time_s = 0, max_height_m = 0, max_speed_kmh = 0;
  double game_time_s = 0, wall_ms = 0;
  // The economy around the round: the payout taken (after any video), the
  // balance and levels once the bot has shopped, and the ads of this round.
  double earned = 0, balance = 0;
  double offline_earned = 0;  ///< paid for time away, since the previous report
  int ramp_level = 0, jetpack_level = 0, offline_level = 0;
  int levels_bought = 0;  ///< upgrade levels bought after this round
  int interstitials = 0, rewarded = 0;
  // Where the vehicle was when the round ended or was abandoned (metres).
  double end_y_m = 0, end_z_m = 0;
  bool end_grounded = false;
};

class SimBot {
 public:
  enum class Policy {
    HoldAfterRamp,  ///< tap, then hold the jetpack from the ramp's end while fuel lasts
    TapOnly,        ///< tap to start and never hold
    HoldAlways,     ///< tap, then hold from the first frame of the round
  };
  static std::optional<Policy> ParsePolicy(const std::string& name);

  SimBot(Policy policy, double maxRoundSeconds);

  /// Take the videos that multiply a payout (default on).
  void SetWatchVideos(bool on) { watchVideos_ = on; }
  /// Between rounds, buy the cheapest affordable upgrade again and again until
  /// none is affordable (default on).
  void SetBuyUpgrades(bool on) { buyUpgrades_ = on; }

  /// Seeds the bot's own jitter: how long it looks at a screen before acting
  /// and how many frames after the ramp's end it starts holding (0 to 2), as a
  /// player's timing varies from round to round.
  void SetSeed(std::uint32_t seed) { rng_.seed(seed); }

  /// Call before every frame: feeds this frame's input.
  void BeforeFrame();
  /// Call after every frame: watches the round; may finish a report.
  void AfterFrame();
  /// Only watch: no touches, no purchases, no abandoned rounds (someone else
  /// plays, e.g. a replayed recording); rounds are still measured and reported.
  void SetPassive(bool on) { passive_ = on; }
  /// Reports a round that is over but waits for its report (the next round's
  /// start or the bot's shopping would send it).
  void Flush();
  /// The reports finished so far, oldest first; TakeReports empties the list.
  std::vector<RoundReport> TakeReports();
  int roundsReported() const { return roundsReported_; }
  /// Prints the vehicle's state to stderr twice a second of game time.
  void SetTrace(bool on) { trace_ = on; }

  /// Clicks the first active, interactable button with this object name;
  /// false when there is none. The press and release go out over two frames.
  bool ClickButton(const std::string& name);

 private:
  enum class Phase {
    Idle,       ///< in the menu, before a round
    InRound,    ///< the round runs
    RoundOver,  ///< round complete: take the payout, wait for the next scene
    Shopping,   ///< back in the menu: buy upgrades, then report the round
  };

  GameManager* FindGameManager();
  void Touch(float x, float y);
  void Release();
  void WatchRound();
  void FinishRound(bool completed);
  /// Buys the cheapest affordable upgrade through its button; false when none is.
  bool BuyCheapest();
  void ReportRound();
  /// Takes the round's paid score once its money panel is up.
  void TakePaidScore();
  /// Clicks the first of `names` that can be clicked.
  bool ClickFirst(std::initializer_list<const char*> names);
  /// ClickButton over buttons already found.
  bool ClickAmong(const std::vector<rj::Button*>& buttons, std::string_view name);

  /// A glance of about `seconds` (within 20 %), drawn from the bot's seed.
  double Pause(double seconds);

  Policy policy_;
  std::mt19937 rng_{1};
  int holdDelayFrames_ = 0, framesPastRamp_ = 0;
  bool paidScoreTaken_ = false;
  int levelsAtStart_ = 0;
  int storeRoundsBefore_ = 0;
  double maxRoundSeconds_;
  Phase phase_ = Phase::Idle;
  bool touching_ = false;
  bool releaseNextFrame_ = false;
  float touchX_ = 0, touchY_ = 0;
  double waitUntil_ = 0;  // real time before which the bot does not act

  // The round being watched.
  RoundReport current_;
  double roundStartTime_ = 0, roundStartReal_ = 0;
  double wallStart_ = 0;
  float startHeight_ = 0;
  bool leftRamp_ = false, landed_ = false;
  double leftRampTime_ = 0;
  bool watchVideos_ = true, buyUpgrades_ = true;
  bool passive_ = false;
  double balanceAtRoundEnd_ = 0;
  bool offlinePending_ = false;
  double balanceBeforeOffline_ = 0, offlineEarned_ = 0;
  double roundOverSince_ = 0;
  int interstitials_ = 0, rewarded_ = 0;  // counted by the ad service's events
  int interstitialsAtStart_ = 0, rewardedAtStart_ = 0;
  rj::ScopedConnection interstitialShown_, videoRewarded_;
  rj::ScopedConnection adOpened_[2], adClosed_[2];
  bool adShowing_ = false;
  rj::Handle<GameManager> game_;
  int roundsReported_ = 0;
  bool trace_ = false;
  double nextTrace_ = 0;
  std::vector<RoundReport> reports_;
};
