// MainGame played headless through the raw input path, as rampjet-sim plays it:
// the round's state machine, the scene reload between rounds, what is kept
// across rounds, each onboarding variant, and distance growing with upgrades.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "game_setup.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/physics/rigidbody.h"
#include "platform/math/mathf.h"
#include "platform/engine/game_object.h"
#include "rampjet_test.h"
#include "round/player.h"
#include "platform/render/camera.h"
#include "platform/physics/physics.h"
#include "round/destructable.h"
#include "round/score_manager.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "sim_bot.h"

namespace {

struct Session {
  std::vector<RoundReport> rounds;
  std::vector<std::string> statesSeen;  // GameManager states in the order first seen per round
  int sceneLoads = 0;
};

class MainGameTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
  }

  /// A fresh game in its own data folder (`tag` keeps several apart), with
  /// `prefs` written before the first scene, played for `rounds` rounds.
  Session Play(int rounds, const std::string& tag, const std::vector<std::pair<std::string_view, int>>& prefs = {},
               bool buyUpgrades = true) {
    GameSetup setup;
    setup.dataDir = (dir_ / tag).string();
    // Nothing listens here: the configuration fetch fails at once and the defaults stand.
    setup.configServer = "https://127.0.0.1:9";
    EXPECT_TRUE(SetUpGame(setup));
    for (const auto& [key, value] : prefs) rj::Prefs().SetInt(key, value);
    rj::Prefs().Save();
    LoadFirstScene();

    Session s;
    SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
    bot.SetBuyUpgrades(buyUpgrades);
    rj::Engine& engine = rj::Engine::Instance();
    // Counts only while this call plays: the session lives on this stack.
    const rj::ScopedConnection counting =
        rj::SceneManager::sceneLoaded().SubscribeScoped([&s](rj::Scene& scene, rj::LoadSceneMode) {
          if (scene.name() == "MainGame") ++s.sceneLoads;
        });
    GameState lastState = GameState::roundComplete;
    for (int frame = 0; frame < 30 * 60 * rounds && bot.roundsReported() < rounds; ++frame) {
      bot.BeforeFrame();
      engine.Step(engine.framePeriod());
      bot.AfterFrame();
      if (const GameManager* game = rj::FindObjectOfType<GameManager>(); game && game->gameState != lastState) {
        lastState = game->gameState;
        s.statesSeen.push_back(lastState == GameState::menu      ? "menu"
                               : lastState == GameState::started ? "started"
                                                                 : "roundComplete");
      }
      for (const RoundReport& r : bot.TakeReports()) s.rounds.push_back(r);
    }
    return s;
  }

  std::filesystem::path dir_;
};

TEST_F(MainGameTest, ThreeRoundsInARowReloadTheSceneAndKeepTheBest) {
  const Session s = Play(3, "three");
  ASSERT_EQ(s.rounds.size(), 3u);
  // The level is tuned so that a first round flies 100 to 200 m; the bot then
  // buys upgrades between rounds, so each round flies further.
  EXPECT_GT(s.rounds[0].distance_m, 100.0);
  EXPECT_LT(s.rounds[0].distance_m, 200.0);
  for (const RoundReport& r : s.rounds) {
    SCOPED_TRACE(r.round);
    EXPECT_TRUE(r.completed);
    EXPECT_GT(r.air_time_s, 0.5);
    EXPECT_GE(r.best_m, r.distance_m - 0.5);
    if (r.round > 1) {
      EXPECT_GT(r.distance_m, s.rounds[static_cast<size_t>(r.round) - 2].distance_m);
    }
  }
  // menu → started → roundComplete, and the restart reloads MainGame into the menu again.
  // (A round is reported once the bot has shopped after it, as the next one starts.)
  const std::vector<std::string> expected = {"menu", "started", "roundComplete", "menu", "started", "roundComplete",
                                             "menu", "started", "roundComplete", "menu", "started"};
  EXPECT_EQ(s.statesSeen, expected);
  EXPECT_GE(s.sceneLoads, 3);
  const SettingsSave* settings = SettingsSave::GetInstance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->RoundsPlayed(), 3);
  // The best distance is saved with the progress and survives the reloads.
  EXPECT_NEAR(rj::Prefs().GetFloat(SaveGameProgress::BESTSCORE_KEY, 0.0f), s.rounds.back().best_m, 0.5);
}

TEST_F(MainGameTest, ARoundPlaysThroughInEachOnboardingVariant) {
  for (int onboarding : {0, 1, 2}) {
    SCOPED_TRACE(onboarding);
    const Session s = Play(1, "onboarding" + std::to_string(onboarding), {{SettingsSave::ONBOARDING, onboarding}});
    ASSERT_EQ(s.rounds.size(), 1u);
    EXPECT_TRUE(s.rounds[0].completed);
    EXPECT_EQ(s.rounds[0].onboarding, onboarding);
    EXPECT_GT(s.rounds[0].distance_m, 50.0);
  }
}

TEST_F(MainGameTest, DistanceGrowsWithTheRampAndJetpackLevels) {
  struct Sweep {
    std::string_view key;
    const char* name;
  };
  for (const Sweep& sweep : {Sweep{SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, "ramp"},
                             Sweep{SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, "jetpack"}}) {
    double previous = 0.0;
    for (int level : {0, 10, 20, 40}) {
      SCOPED_TRACE(std::string(sweep.name) + " level " + std::to_string(level));
      const Session s = Play(1, std::string(sweep.name) + std::to_string(level),
                             {{sweep.key, level}, {SaveGameProgress::GAMESAVED_KEY, 1}}, /*buyUpgrades=*/false);
      ASSERT_EQ(s.rounds.size(), 1u);
      EXPECT_TRUE(s.rounds[0].completed);
      EXPECT_GT(s.rounds[0].distance_m, previous + 10.0);
      previous = s.rounds[0].distance_m;
    }
  }
}

TEST_F(MainGameTest, ACrateStackOnTheSlideBreaksApart) {
  // Ramp level 50 and jetpack level 3 land the soapbox short of 260 m and slide it
  // through the crate stack there.
  GameSetup setup;
  setup.dataDir = (dir_ / "crates").string();
  setup.configServer = "https://127.0.0.1:9";
  ASSERT_TRUE(SetUpGame(setup));
  rj::Prefs().SetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, 50);
  rj::Prefs().SetInt(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, 3);
  rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
  rj::Prefs().Save();
  LoadFirstScene();
  SimBot bot(SimBot::Policy::HoldAfterRamp, 60.0);
  bot.SetBuyUpgrades(false);
  rj::Engine& engine = rj::Engine::Instance();
  bool started = false;
  for (int frame = 0; frame < 30 * 60; ++frame) {
    bot.BeforeFrame();
    engine.Step(engine.framePeriod());
    bot.AfterFrame();
    const GameManager* game = rj::FindObjectOfType<GameManager>();
    if (game == nullptr) continue;
    started = started || game->gameState == GameState::started;
    if (started && game->gameState == GameState::roundComplete) break;
  }
  ASSERT_TRUE(started);
  const ScoreManager* score = rj::FindObjectOfType<ScoreManager>();
  ASSERT_NE(score, nullptr);
  ASSERT_GT(score->score, 262.0f) << "the slide must reach past the stack for this test";
  int broken = 0;
  for (const Destructable* stack : rj::FindObjectsOfType<Destructable>()) {
    if (!stack->isUsed) continue;
    ++broken;
    ASSERT_FALSE(stack->mRigidbodies.empty());
    for (const auto& body : stack->mRigidbodies) EXPECT_FALSE(body.Get()->isKinematic());
  }
  EXPECT_EQ(broken, 1);
}

TEST_F(MainGameTest, AVideoOverlayLeftWithoutAnAnswerCanBeClosed) {
  // A video skipped before its end is answered only by the next request; the
  // overlays that wait for an answer have a way out.
  Play(0, "overlay", {{SettingsSave::GDPR_AGREED, 1}});
  rj::Engine& engine = rj::Engine::Instance();
  for (int i = 0; i < 300 && rj::SceneManager::GetActiveScene().name() != "MainGame"; ++i)
    engine.Step(engine.framePeriod());
  ASSERT_EQ(rj::SceneManager::GetActiveScene().name(), "MainGame");
  const std::pair<const char*, const char*> overlays[] = {{"RewardedUpgradeLayer", "RewardedUpgradeClose"},
                                                          {"CashRewardedVideoPopup", "CashRewardClose"}};
  for (const auto& [overlayName, closeName] : overlays) {
    SCOPED_TRACE(overlayName);
    rj::GameObject* overlay = nullptr;
    rj::detail::VisitObjects(true, [&](rj::GameObject& g) {
      if (g.name() == overlayName) overlay = &g;
      return overlay != nullptr;
    });
    ASSERT_NE(overlay, nullptr);
    overlay->SetActive(true);
    engine.Step(engine.framePeriod());
    SimBot bot(SimBot::Policy::TapOnly, 60.0);
    ASSERT_TRUE(bot.ClickButton(closeName));  // pressed in this frame
    engine.Step(engine.framePeriod());
    bot.BeforeFrame();  // released in the next
    engine.Step(engine.framePeriod());
    EXPECT_FALSE(overlay->activeSelf());
  }
  EXPECT_EQ(CurrencyManager::Instance().GetCurrentCurrency(), 0.0f) << "closing pays nothing";
}

TEST_F(MainGameTest, TenRoundsGrowCashLevelsAndDistanceAndTheServicesSeeEachRound) {
  const Session s = Play(10, "ten");
  ASSERT_EQ(s.rounds.size(), 10u);
  int videos = 0;
  for (size_t i = 0; i < s.rounds.size(); ++i) {
    const RoundReport& r = s.rounds[i];
    SCOPED_TRACE(r.round);
    EXPECT_TRUE(r.completed);
    EXPECT_GT(r.earned, 0.0);
    videos += r.rewarded;
    if (i == 0) continue;
    const RoundReport& before = s.rounds[i - 1];
    EXPECT_GT(r.distance_m, before.distance_m);
    EXPECT_GT(r.earned, before.earned);
    EXPECT_GE(r.ramp_level + r.jetpack_level + r.offline_level,
              before.ramp_level + before.jetpack_level + before.offline_level + 1);
  }
  // The payout pays ten per metre, tripled when the video rewards.
  EXPECT_NEAR(s.rounds[0].earned, 10.0 * 3 * std::floor(s.rounds[0].distance_m * 10) / 10, 30.0);
  EXPECT_GE(videos, 5);

  // Every round reached the services: each round that passed a new hundred
  // metres has a distance report in the analytics journal; the session
  // recording marks the start and end of the rounds it records (the first four).
  const auto lines = [&](const char* file) {
    std::vector<std::string> out;
    std::ifstream in(dir_ / "ten" / file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  int distanceReports = 0;
  for (const std::string& line : lines("sdk-game-analytics.jsonl"))
    if (line.find("\"eventId\":\"DistanceReached:") != std::string::npos) ++distanceReports;
  int newHundreds = 0;
  for (int i = 0, best = 0; i < 10; ++i) {
    const int hundreds = static_cast<int>(s.rounds[static_cast<size_t>(i)].distance_m) / 100;
    if (hundreds > best) ++newHundreds;
    best = std::max(best, hundreds);
  }
  EXPECT_GE(newHundreds, 5) << "the curve passes a new hundred metres in most early rounds";
  EXPECT_EQ(distanceReports, newHundreds);
  std::vector<std::string> jumps;
  for (const std::string& line : lines("sdk-session-recording.jsonl")) {
    const size_t at = line.find("\"name\":\"");
    if (at == std::string::npos || line.find("Jump") == std::string::npos) continue;
    const size_t from = at + 8;
    jumps.push_back(line.substr(from, line.find('"', from) - from));
  }
  const std::vector<std::string> expected = {"First Jump Start",  "First Jump End",  "Second Jump Start",
                                             "Second Jump End",   "Third Jump Start", "Third Jump End",
                                             "Fourth Jump Start", "Fourth Jump End"};
  EXPECT_EQ(jumps, expected);
}


TEST_F(MainGameTest, TheOpeningCameraFramesTheSoapboxAndTheRampFromTheFirstFrameOfGetReady) {
  // At every frame of "GET READY" the camera is clear of the ramp and the ground (no frame
  // seen from inside them), and the soapbox and the ramp under it are in view and near.
  for (const auto& [tag, rampLevel] : {std::pair{"fresh", 0}, std::pair{"pulledBack", 150}}) {
    SCOPED_TRACE(tag);
    GameSetup setup;
    setup.dataDir = (dir_ / tag).string();
    setup.configServer = "https://127.0.0.1:9";
    ASSERT_TRUE(SetUpGame(setup));
    rj::Prefs().SetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, rampLevel);
    rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
    rj::Prefs().Save();
    LoadFirstScene();
    SimBot bot(SimBot::Policy::TapOnly, 60.0);
    bot.SetBuyUpgrades(false);
    rj::Engine& engine = rj::Engine::Instance();
    int readyFrames = 0;
    for (int frame = 0; frame < 60 * 60 && bot.roundsReported() < 1; ++frame) {
      bot.BeforeFrame();
      engine.Step(engine.framePeriod());
      bot.AfterFrame();
      bot.TakeReports();
      const rj::GameObject* ready = nullptr;
      rj::detail::VisitObjects(true, [&](rj::GameObject& g) {
        if (g.name() == "GetReady") ready = &g;
        return ready != nullptr;
      });
      if (ready == nullptr || !ready->activeInHierarchy()) {
        if (readyFrames > 0) break;
        continue;
      }
      ++readyFrames;
      SCOPED_TRACE("frame " + std::to_string(readyFrames) + " of GET READY");
      const rj::Camera* camera = rj::Camera::main();
      ASSERT_NE(camera, nullptr);
      const rj::Vector3 eye = camera->transform().position();
      rj::RaycastHit below;
      ASSERT_TRUE(rj::Physics::Raycast({eye.x, 2000.0f, eye.z}, rj::Vector3::down(), below, 4000.0f));
      EXPECT_GT(eye.y, below.point.y + 1.5f) << "the camera is inside or on the ramp or the ground";
      const Player* player = rj::FindObjectOfType<Player>();
      ASSERT_NE(player, nullptr);
      const rj::Vector3 forward = camera->transform().forward();
      const rj::Vector3 right = camera->transform().right(), up = camera->transform().up();
      const float tanHalfHeight = std::tan(camera->fieldOfView() / 2 * rj::Mathf::Deg2Rad);
      const float tanHalfWidth = tanHalfHeight * camera->aspect();
      // The soapbox, and the ramp's surface a few metres ahead of it.
      for (const rj::Vector3 at : {player->transform().position(), player->transform().position() + rj::Vector3{0, -0.5f, 6}}) {
        const rj::Vector3 to = at - eye;
        const float depth = rj::Vector3::Dot(to, forward);
        ASSERT_GT(depth, 1.0f) << "behind the camera";
        EXPECT_LT(to.magnitude(), 40.0f) << "too far to see";
        EXPECT_LT(std::fabs(rj::Vector3::Dot(to, right)) / depth, 0.9f * tanHalfWidth) << "out of view sideways";
        EXPECT_LT(std::fabs(rj::Vector3::Dot(to, up)) / depth, 0.9f * tanHalfHeight) << "out of view vertically";
      }
    }
    EXPECT_GT(readyFrames, 0) << "no GET READY seen";
  }
}

}  // namespace
