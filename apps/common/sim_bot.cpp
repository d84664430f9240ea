#include "sim_bot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/customization_manager.h"
#include "core/game_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/engine/screen.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "round/player.h"
#include "round/score_manager.h"

namespace {

// Game seconds the bot waits on a screen before it acts, as a player would
// glance at it (and so that screens finish their entry animations).
constexpr double kMenuPause = 1.0;
constexpr double kRoundOverPause = 1.5;

double WallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

GameManager* FindGameManager() { return rj::FindObjectOfType<GameManager>(); }

}  // namespace

std::optional<SimBot::Policy> SimBot::ParsePolicy(const std::string& name) {
  if (name == "hold-after-ramp") return Policy::HoldAfterRamp;
  if (name == "tap-only") return Policy::TapOnly;
  if (name == "hold-always") return Policy::HoldAlways;
  return std::nullopt;
}

SimBot::SimBot(Policy policy, double maxRoundSeconds) : policy_(policy), maxRoundSeconds_(maxRoundSeconds) {}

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

bool SimBot::ClickButton(const std::string& name) {
  for (rj::Button* button : rj::FindObjectsOfType<rj::Button>()) {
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

void SimBot::BeforeFrame() {
  if (releaseNextFrame_) {
    Release();
    releaseNextFrame_ = false;
    return;
  }
  const double now = rj::Time::time();
  if (now < waitUntil_) return;
  const std::string scene = rj::SceneManager::GetActiveScene().name();

  if (scene == "GDPRStep") {
    // Confirm the age and the terms, then play with the default choices.
    if (ClickButton("Play") || ClickButton("ConsentSwitch")) waitUntil_ = now + kMenuPause;
    return;
  }
  GameManager* game = FindGameManager();
  if (game == nullptr) return;

  switch (game->gameState) {
    case GameState::menu:
      if (phase_ == Phase::RoundOver) phase_ = Phase::Idle;
      if (phase_ == Phase::Idle) {
        // A tap in the middle of the lower screen, away from the menu's buttons.
        Touch(0.5f * static_cast<float>(rj::Screen::width()), 0.45f * static_cast<float>(rj::Screen::height()));
        releaseNextFrame_ = true;
        waitUntil_ = now + kMenuPause;
      }
      return;
    case GameState::started: {
      if (phase_ != Phase::InRound) return;
      const Player* player = game->player;
      bool hold = false;
      if (player != nullptr && policy_ != Policy::TapOnly) {
        const bool pastRamp = leftRamp_ || policy_ == Policy::HoldAlways;
        hold = pastRamp && player->jetpackDuration > 0.0f;
      }
      if (hold && !touching_) Touch(0.5f * static_cast<float>(rj::Screen::width()),
                                    0.3f * static_cast<float>(rj::Screen::height()));
      if (!hold && touching_) Release();
      return;
    }
    case GameState::roundComplete:
      Release();
      if (phase_ != Phase::RoundOver) return;
      // The round-complete screen: take the reward, then the next round.
      for (const char* name : {"ClaimButton", "NoThanksButton", "RestartButton"})
        if (ClickButton(name)) {
          waitUntil_ = now + kMenuPause;
          return;
        }
      return;
  }
}

void SimBot::AfterFrame() {
  GameManager* game = FindGameManager();
  if (game == nullptr) return;
  if (phase_ == Phase::Idle && game->gameState == GameState::started) {
    phase_ = Phase::InRound;
    current_ = {};
    current_.round = roundsReported_ + 1;
    if (const SettingsSave* s = SettingsSave::GetInstance()) current_.onboarding = static_cast<int>(s->Onboarding());
    roundStartTime_ = rj::Time::time();
    wallStart_ = WallMs();
    leftRamp_ = landed_ = false;
  }
  if (phase_ != Phase::InRound) return;
  WatchRound();
  if (game->gameState == GameState::roundComplete) {
    FinishRound(true);
  } else if (rj::Time::time() - roundStartTime_ > maxRoundSeconds_) {
    FinishRound(false);
  }
}

void SimBot::WatchRound() {
  const GameManager* game = FindGameManager();
  const Player* player = game ? game->player : nullptr;
  if (player == nullptr) return;
  const rj::Rigidbody* body = player->rb.Get();
  if (body == nullptr) return;
  const float metre = std::max(CustomizationManager::Instance().unitsPerMetre, 1e-6f);
  const rj::Vector3 p = body->position();
  const rj::GameObject* end = player->rampDelimitationEnd.Get();
  const float rampEndZ = end ? end->transform().position().z : 0.0f;
  if (!leftRamp_ && p.z >= rampEndZ) {
    leftRamp_ = true;
    leftRampTime_ = rj::Time::time();
  }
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
  current_.max_speed_kmh = std::max(current_.max_speed_kmh, static_cast<double>(body->velocity().magnitude() / metre * 3.6f));
}

void SimBot::FinishRound(bool completed) {
  Release();
  current_.completed = completed;
  if (leftRamp_ && !landed_) current_.air_time_s = rj::Time::time() - leftRampTime_;
  if (const ScoreManager* score = rj::FindObjectOfType<ScoreManager>()) {
    current_.distance_m = score->score;
    current_.best_m = std::max(score->bestScore, score->score);
  }
  current_.game_time_s = rj::Time::time() - roundStartTime_;
  current_.wall_ms = WallMs() - wallStart_;
  reports_.push_back(current_);
  ++roundsReported_;
  phase_ = Phase::RoundOver;
  waitUntil_ = rj::Time::time() + kRoundOverPause;
  // An abandoned round is ended through the restart path, as a player would leave it.
  if (!completed) GameManager::Instance().Restart();
}

std::vector<RoundReport> SimBot::TakeReports() {
  std::vector<RoundReport> out;
  out.swap(reports_);
  return out;
}
