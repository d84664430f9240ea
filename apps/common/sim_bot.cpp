#include "sim_bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/customization_manager.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "economy/money_earned_panel.h"
#include "economy/upgrades_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/engine/screen.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "round/player.h"
#include "round/score_manager.h"

namespace {

// Game seconds the bot waits on a screen before it acts, as a player would
// glance at it (and so that screens finish their entry animations).
constexpr double kMenuPause = 1.0;
constexpr double kRoundOverPause = 1.5;
constexpr double kShopPause = 0.3;
constexpr double kPayoutPatience = 10.0;

double WallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}


// The bot's own pauses run on real time (the virtual clock when headless):
// game time stands still while the game is frozen or paused.
double RealNow() { return rj::Time::realtimeSinceStartup(); }

}  // namespace

double SimBot::Pause(double seconds) {
  return seconds * std::uniform_real_distribution<double>(0.8, 1.2)(rng_);
}

GameManager* SimBot::FindGameManager() {
  // Looked up once per scene: the handle reads empty once the scene is gone.
  if (game_.Get() == nullptr) game_ = rj::MakeHandle(rj::FindObjectOfType<GameManager>());
  return game_.Get();
}

std::optional<SimBot::Policy> SimBot::ParsePolicy(const std::string& name) {
  if (name == "hold-after-ramp") return Policy::HoldAfterRamp;
  if (name == "tap-only") return Policy::TapOnly;
  if (name == "hold-always") return Policy::HoldAlways;
  return std::nullopt;
}

SimBot::SimBot(Policy policy, double maxRoundSeconds) : policy_(policy), maxRoundSeconds_(maxRoundSeconds) {
  rj::AdMediationService& ads = rj::AdMediation();
  interstitialShown_ = ads.onInterstitialAdShowSucceeded.SubscribeScoped([this] { ++interstitials_; });
  videoRewarded_ = ads.onRewardedVideoAdRewarded.SubscribeScoped([this](const rj::AdPlacement&) { ++rewarded_; });
  // A shown ad covers the screen: nothing under it can be touched until it closes.
  adOpened_[0] = ads.onInterstitialAdOpened.SubscribeScoped([this] { adShowing_ = true; });
  adOpened_[1] = ads.onRewardedVideoAdOpened.SubscribeScoped([this] { adShowing_ = true; });
  // And, as a player would, the bot looks at what is under it for a moment before acting again.
  auto closed = [this] {
    adShowing_ = false;
    waitUntil_ = std::max(waitUntil_, RealNow() + Pause(kMenuPause));
  };
  adClosed_[0] = ads.onInterstitialAdClosed.SubscribeScoped(closed);
  adClosed_[1] = ads.onRewardedVideoAdClosed.SubscribeScoped(closed);
}

bool SimBot::ClickFirst(std::initializer_list<const char*> names) {
  // One search of the scene for all the names: clicking is the only thing that changes anything.
  const std::vector<rj::Button*> buttons = rj::FindObjectsOfType<rj::Button>();
  for (const char* name : names)
    if (ClickAmong(buttons, name)) return true;
  return false;
}

bool SimBot::BuyCheapest() {
  UpgradesManager& upgrades = UpgradesManager::Instance();
  const float balance = CurrencyManager::Instance().GetCurrentCurrency();
  const std::pair<const UpgradeBase*, const char*> choices[] = {
      {upgrades.rampUpgrade.Get(), "UpgradeRamp"},
      {upgrades.jetpackUpgrade.Get(), "UpgradeJetpack"},
      {upgrades.offlineEarningsUpgrade.Get(), "UpgradeOffline"},
  };
  const char* best = nullptr;
  float bestPrice = 0;
  for (const auto& [upgrade, button] : choices) {
    if (upgrade == nullptr) continue;
    const float price = upgrade->UpgradeCost();
    if (price <= balance && (best == nullptr || price < bestPrice)) {
      best = button;
      bestPrice = price;
    }
  }
  return best != nullptr && ClickButton(best);
}

void SimBot::ReportRound() {
  current_.balance = CurrencyManager::Instance().GetCurrentCurrency();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  if (const UpgradeBase* u = upgrades.rampUpgrade.Get()) current_.ramp_level = u->upgradeCount;
  if (const UpgradeBase* u = upgrades.jetpackUpgrade.Get()) current_.jetpack_level = u->upgradeCount;
  if (const UpgradeBase* u = upgrades.offlineEarningsUpgrade.Get()) current_.offline_level = u->upgradeCount;
  current_.levels_bought = current_.ramp_level + current_.jetpack_level + current_.offline_level - levelsAtStart_;
  // The best as the store keeps it (the menu's score manager loads it from there).
  if (const ScoreManager* score = rj::FindObjectOfType<ScoreManager>()) current_.best_m = score->bestScore;
  current_.offline_earned = offlineEarned_;
  offlineEarned_ = 0;
  current_.interstitials = interstitials_ - interstitialsAtStart_;
  current_.rewarded = rewarded_ - rewardedAtStart_;
  reports_.push_back(current_);
  ++roundsReported_;
  phase_ = Phase::Idle;
}

void SimBot::Touch(float x, float y) {
  touchX_ = x;
  touchY_ = y;
  rj::InputSource::TouchDown(0, {x, y});
  touching_ = true;
}

void SimBot::Release() {
  if (!touching_) return;
  rj::InputSource::TouchUp(0, {touchX_, touchY_});
  touching_ = false;
}

bool SimBot::ClickButton(const std::string& name) { return ClickAmong(rj::FindObjectsOfType<rj::Button>(), name); }

bool SimBot::ClickAmong(const std::vector<rj::Button*>& buttons, std::string_view name) {
  for (rj::Button* button : buttons) {
    if (button->gameObject().name() != name || !button->IsInteractable()) continue;
    auto* rect = button->GetComponent<rj::RectTransform>();
    if (rect == nullptr) continue;
    rj::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    Touch((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    releaseNextFrame_ = true;
    return true;
  }
  return false;
}

void SimBot::Flush() {
  if (phase_ == Phase::RoundOver) {
    current_.earned = CurrencyManager::Instance().GetCurrentCurrency() - balanceAtRoundEnd_;
    phase_ = Phase::Shopping;
  }
  if (phase_ == Phase::Shopping) ReportRound();
}

void SimBot::BeforeFrame() {
  if (passive_) {
    // Back in the menu after a round: what the payout brought is in the balance.
    const GameManager* game = FindGameManager();
    if (game != nullptr && game->gameState == GameState::menu && phase_ == Phase::RoundOver) {
      current_.earned = CurrencyManager::Instance().GetCurrentCurrency() - balanceAtRoundEnd_;
      phase_ = Phase::Shopping;
    }
    return;
  }
  if (releaseNextFrame_) {
    Release();
    releaseNextFrame_ = false;
    return;
  }
  const double now = RealNow();
  if (now < waitUntil_ || adShowing_) return;
  const std::string scene = rj::SceneManager::GetActiveScene().name();

  if (scene == "GDPRStep") {
    // Confirm the age and the terms, then play with the default choices.
    if (ClickFirst({"Play", "ConsentSwitch"})) waitUntil_ = now + Pause(kMenuPause);
    return;
  }
  GameManager* game = FindGameManager();
  if (game == nullptr) return;

  // The offline-earnings panel comes at start and on returns from the
  // background, over the menu or the round-complete screen.
  const float balance = CurrencyManager::Instance().GetCurrentCurrency();
  const bool offlineClicked =
      game->gameState != GameState::started &&
      (watchVideos_ ? ClickFirst({"OfflineDoubleButton", "OfflineClaimButton", "OfflineNoThanksButton"})
                    : ClickFirst({"OfflineClaimButton", "OfflineNoThanksButton", "OfflineDoubleButton"}));
  if (offlineClicked) {
    if (!offlinePending_) balanceBeforeOffline_ = balance;
    offlinePending_ = true;
    waitUntil_ = now + Pause(kMenuPause);
    return;
  }
  if (offlinePending_ && game->gameState != GameState::started) {
    // The panel is gone: what it paid is in the balance.
    offlineEarned_ += balance - balanceBeforeOffline_;
    offlinePending_ = false;
  }

  switch (game->gameState) {
    case GameState::menu:
      if (phase_ == Phase::RoundOver) {
        // Back from the round: what the payout brought is in the balance now.
        current_.earned = CurrencyManager::Instance().GetCurrentCurrency() - balanceAtRoundEnd_;
        phase_ = Phase::Shopping;
      }
      if (buyUpgrades_ && BuyCheapest()) {
        waitUntil_ = now + Pause(kShopPause);
        return;
      }
      if (phase_ == Phase::Shopping) ReportRound();
      // A tap in the middle of the lower screen, away from the menu's buttons.
      Touch(0.5f * static_cast<float>(rj::Screen::width()), 0.45f * static_cast<float>(rj::Screen::height()));
      releaseNextFrame_ = true;
      waitUntil_ = now + Pause(kMenuPause);
      return;
    case GameState::started: {
      if (phase_ != Phase::InRound) return;
      const Player* player = game->player.Get();
      bool hold = false;
      if (player != nullptr && policy_ != Policy::TapOnly) {
        const bool pastRamp = (leftRamp_ && framesPastRamp_ > holdDelayFrames_) || policy_ == Policy::HoldAlways;
        hold = pastRamp && player->jetpackDuration > 0.0f;
      }
      // The first round's tutorial stops the game at the ramp's end until the
      // player holds a finger down; every policy does what it shows.
      if (rj::Time::timeScale() == 0.0f) hold = true;
      if (hold && !touching_) Touch(0.5f * static_cast<float>(rj::Screen::width()),
                                    0.3f * static_cast<float>(rj::Screen::height()));
      if (!hold && touching_) Release();
      return;
    }
    case GameState::roundComplete:
      Release();
      if (phase_ != Phase::RoundOver) return;
      // The reward panel comes a moment after the screen: take the payout,
      // tripled by a video when the policy says so.
      if (watchVideos_ ? ClickFirst({"TripleButton", "ClaimButton", "NoThanksButton"})
                       : ClickFirst({"ClaimButton", "NoThanksButton"})) {
        waitUntil_ = now + Pause(kMenuPause);
      } else if (now - roundOverSince_ > kPayoutPatience && ClickButton("SkipButton")) {
        // No payout offered (a screen without a reward panel): go on without it.
        waitUntil_ = now + Pause(kMenuPause);
      }
      return;
  }
}

void SimBot::AfterFrame() {
  GameManager* game = FindGameManager();
  if (game == nullptr) return;
  if ((phase_ == Phase::Idle || phase_ == Phase::Shopping) && game->gameState == GameState::started) {
    if (phase_ == Phase::Shopping) ReportRound();
    phase_ = Phase::InRound;
    current_ = {};
    interstitialsAtStart_ = interstitials_;
    rewardedAtStart_ = rewarded_;
    current_.round = roundsReported_ + 1;
    // Numbered on from the rounds the data folder had played before this run.
    if (roundsReported_ == 0)
      if (const SettingsSave* s = SettingsSave::GetInstance()) storeRoundsBefore_ = s->RoundsPlayed();
    current_.store_round = storeRoundsBefore_ + current_.round;
    if (const SettingsSave* s = SettingsSave::GetInstance()) current_.onboarding = static_cast<int>(s->Onboarding());
    roundStartTime_ = rj::Time::time();
    roundStartReal_ = RealNow();
    wallStart_ = WallMs();
    leftRamp_ = landed_ = false;
    paidScoreTaken_ = false;
    framesPastRamp_ = 0;
    holdDelayFrames_ = std::uniform_int_distribution<int>(0, 2)(rng_);
    UpgradesManager& upgrades = UpgradesManager::Instance();
    levelsAtStart_ = 0;
    const UpgradeBase* levels[] = {upgrades.rampUpgrade.Get(), upgrades.jetpackUpgrade.Get(),
                                   upgrades.offlineEarningsUpgrade.Get()};
    for (const UpgradeBase* u : levels)
      if (u != nullptr) levelsAtStart_ += u->upgradeCount;
  }
  if (phase_ == Phase::RoundOver && !paidScoreTaken_) TakePaidScore();
  if (phase_ != Phase::InRound) return;
  WatchRound();
  if (game->gameState == GameState::roundComplete) {
    FinishRound(true);
  } else if (!passive_ && RealNow() - roundStartReal_ > maxRoundSeconds_) {
    FinishRound(false);
  }
}

void SimBot::WatchRound() {
  const GameManager* game = FindGameManager();
  const Player* player = game ? game->player.Get() : nullptr;
  if (player == nullptr) return;
  const rj::Rigidbody* body = player->rb.Get();
  if (body == nullptr) return;
  const float metre = std::max(CustomizationManager::Instance().unitsPerMetre, 1e-6f);
  const rj::Vector3 p = player->transform().position();
  const rj::GameObject* end = player->rampDelimitationEnd.Get();
  const float rampEndZ = end ? end->transform().position().z : 0.0f;
  if (!leftRamp_ && p.z >= rampEndZ) {
    leftRamp_ = true;
    leftRampTime_ = rj::Time::time();
  }
  if (leftRamp_) ++framesPastRamp_;
  if (leftRamp_ && !landed_ && player->isGrouded) {
    landed_ = true;
    current_.air_time_s = rj::Time::time() - leftRampTime_;
  }
  if (trace_ && rj::Time::time() >= nextTrace_) {
    nextTrace_ = rj::Time::time() + 0.5;
    const rj::Vector3 v = body->velocity();
    std::fprintf(stderr, "t %.2f pos (%.1f, %.1f, %.1f) vel (%.1f, %.1f, %.1f) fuel %.2f grounded %d glider %d held %d\n",
                 rj::Time::time() - roundStartTime_, p.x, p.y, p.z, v.x, v.y, v.z, player->jetpackDuration,
                 player->isGrouded, player->isGliderOpen, touching_);
  }
  if (leftRamp_) current_.max_height_m = std::max(current_.max_height_m, static_cast<double>(p.y / metre));
  // In double: a float speed in km/h overflows to inf long before the body's velocity does.
  const rj::Vector3 v = body->velocity();
  const double speed = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z) / metre * 3.6;
  if (!(speed <= current_.max_speed_kmh)) current_.max_speed_kmh = speed;
}

void SimBot::FinishRound(bool completed) {
  Release();
  current_.completed = completed;
  const GameManager* game = FindGameManager();
  if (const Player* player = game ? game->player.Get() : nullptr) {
    const float metre = std::max(CustomizationManager::Instance().unitsPerMetre, 1e-6f);
    const rj::Vector3 p = player->transform().position();
    current_.end_y_m = p.y / metre;
    current_.end_z_m = p.z / metre;
    current_.end_grounded = player->isGrouded;
  }
  if (leftRamp_ && !landed_) current_.air_time_s = rj::Time::time() - leftRampTime_;
  if (const ScoreManager* score = rj::FindObjectOfType<ScoreManager>()) {
    current_.distance_m = score->score;
    current_.best_m = std::max(score->bestScore, score->score);
  }
  current_.game_time_s = rj::Time::time() - roundStartTime_;
  current_.wall_ms = WallMs() - wallStart_;
  balanceAtRoundEnd_ = CurrencyManager::Instance().GetCurrentCurrency();
  phase_ = Phase::RoundOver;
  roundOverSince_ = RealNow();
  waitUntil_ = RealNow() + Pause(kRoundOverPause);
  // An abandoned round is left through the restart path, without its payout.
  if (!completed) GameManager::Instance().Restart();
}

void SimBot::TakePaidScore() {
  // The payout is the score at the moment the round's money panel is set up;
  // the vehicle may still slide after the round ends, so that score, not the
  // one at the end of the round, is what is paid and stored.
  for (const MoneyEarnedPanel* panel : rj::FindObjectsOfType<MoneyEarnedPanel>()) {
    if (!panel->shouldRestartAfterCollect) continue;
    if (const ScoreManager* score = rj::FindObjectOfType<ScoreManager>()) current_.distance_m = score->score;
    paidScoreTaken_ = true;
    return;
  }
}

std::vector<RoundReport> SimBot::TakeReports() {
  std::vector<RoundReport> out;
  out.swap(reports_);
  return out;
}
