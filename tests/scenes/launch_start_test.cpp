// MainGame's start at a ramp level: the soapbox starts its run from the same state whenever the
// player taps, during the pull-back or long after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/game_manager.h"
#include "core/onboarding_type.h"
#include "game_setup.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "round/car_selector.h"
#include "rampjet_test.h"
#include "sim_bot.h"

namespace {

struct BodyState {
  rj::Vector3 position, euler, velocity, angularVelocity;
};

// Records the vehicle's state in the first fixed step in which its run has begun (the vehicle
// has freed its z), before that step's physics: what the run starts from.
class ReleaseProbe : public rj::Component {
 public:
  std::optional<BodyState> atRelease;

  void FixedUpdate() override {
    if (atRelease) return;
    rj::GameObject* car = CarSelector::Instance().GetCar();
    rj::Rigidbody* body = car ? car->GetComponent<rj::Rigidbody>() : nullptr;
    if (body == nullptr || HasAll(body->constraints(), rj::RigidbodyConstraints::FreezePositionZ)) return;
    atRelease = BodyState{body->position(), car->transform().eulerAngles(), body->velocity(), body->angularVelocity()};
  }
};

struct Round {
  BodyState release;
  bool ended = false;
};

class LaunchStartTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
  }
  void TearDown() override {
    rj::InputSource::ReleaseAll();
    RampjetTest::TearDown();
  }

  /// A fresh game at this ramp level: the bot gets it to MainGame's menu, then one tap
  /// `tapAfterFrames` frames later, and no more input until the round ends (or 60 s pass).
  Round TapAndPlay(int rampLevel, int tapAfterFrames, OnboardingType onboarding = OnboardingType::DEFAULT) {
    GameSetup setup;
    setup.dataDir = (dir_ / (std::to_string(rampLevel) + "_" + std::to_string(tapAfterFrames))).string();
    setup.configServer = "https://127.0.0.1:9";  // nothing listens: the tuning defaults stand
    EXPECT_TRUE(SetUpGame(setup));
    rj::Prefs().SetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, rampLevel);
    rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
    rj::Prefs().SetInt(SettingsSave::ONBOARDING, static_cast<int>(onboarding));
    rj::Prefs().Save();
    LoadFirstScene();
    rj::Engine& engine = rj::Engine::Instance();
    const auto frame = [&engine] { engine.Step(engine.framePeriod()); };

    SimBot bot(SimBot::Policy::TapOnly, 60.0);
    GameManager* game = nullptr;
    for (int i = 0; i < 30 * 60 && game == nullptr; ++i) {
      bot.BeforeFrame();  // through the privacy screen
      frame();
      if (rj::SceneManager::GetActiveScene().name() == "MainGame") game = rj::FindObjectOfType<GameManager>();
    }
    if (game == nullptr || game->gameState != GameState::menu) {
      ADD_FAILURE() << "no main menu";
      return {};
    }
    auto& probe = rj::GameObject::Create("ReleaseProbe").AddComponent<ReleaseProbe>();
    for (int i = 0; i < tapAfterFrames; ++i) frame();
    const float x = 0.5f * static_cast<float>(rj::Screen::width());
    const float y = 0.45f * static_cast<float>(rj::Screen::height());  // away from the menu's buttons
    rj::InputSource::TouchDown(0, {x, y});
    frame();
    rj::InputSource::TouchUp(0, {x, y});
    // The first round's tutorial stops the game at the ramp's end until a finger is held down.
    bool holding = false;
    for (int i = 0; i < 30 * 60 && game->gameState != GameState::roundComplete; ++i) {
      const bool stopped = rj::Time::timeScale() == 0.0f;
      if (stopped != holding) stopped ? rj::InputSource::TouchDown(0, {x, y}) : rj::InputSource::TouchUp(0, {x, y});
      holding = stopped;
      frame();
    }

    Round r;
    EXPECT_TRUE(probe.atRelease.has_value()) << "the run never started";
    if (probe.atRelease) r.release = *probe.atRelease;
    r.ended = game->gameState == GameState::roundComplete;
    std::filesystem::remove_all(setup.dataDir);
    return r;
  }

  std::filesystem::path dir_;
};

// The first tap comes in the menu's first frame (during the pull-back at every level above 0: it
// takes a second at level 500) or three seconds later, in another phase of the physics steps.
TEST_F(LaunchStartTest, TheRunStartsFromTheSameStateWheneverThePlayerTaps) {
  for (int level : {0, 70, 150, 300, 500}) {
    SCOPED_TRACE("ramp level " + std::to_string(level));
    const Round early = TapAndPlay(level, 0), late = TapAndPlay(level, 91);
    const auto expectSame = [](rj::Vector3 a, rj::Vector3 b, const char* what) {
      EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
      EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
      EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    };
    expectSame(early.release.position, late.release.position, "position");
    expectSame(early.release.euler, late.release.euler, "rotation");
    expectSame(early.release.velocity, late.release.velocity, "velocity");
    expectSame(early.release.angularVelocity, late.release.angularVelocity, "angular velocity");
    EXPECT_TRUE(early.ended && late.ended);
  }
}

// The one-time start kick of that onboarding is the run's first step's own, not undone by the hold.
TEST_F(LaunchStartTest, ThePerfectEndOfRampOnboardingKeepsItsStartKick) {
  const Round r = TapAndPlay(70, 0, OnboardingType::PERFECT_END_OF_RAMP);
  EXPECT_FLOAT_EQ(r.release.velocity.z, 40.0f);
  EXPECT_TRUE(r.ended);
}

}  // namespace
