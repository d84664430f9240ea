// Fresh single rounds of MainGame at fixed upgrade levels, played by the sim's bot:
// every round ends by itself, and a level more never flies shorter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "economy/upgrade_base.h"
#include "game_setup.h"
#include "persistence/save_game_progress.h"
#include "platform/engine/runtime.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"
#include "sim_bot.h"

namespace {

constexpr double kHarnessLimit = 120.0;  // game seconds before the bot abandons a round

class LevelSweepTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
  }

  /// One round from a fresh data folder at these levels, upgrades and videos off.
  /// The seed sets the bot's timing (its tap moment, its delay before it holds).
  RoundReport PlayRound(int ramp, int jetpack, SimBot::Policy policy, std::uint32_t seed = 1) {
    GameSetup setup;
    setup.dataDir = (dir_ / (std::to_string(ramp) + "_" + std::to_string(jetpack))).string();
    setup.configServer = "https://127.0.0.1:9";  // nothing listens: the tuning defaults stand
    setup.seed = seed;
    EXPECT_TRUE(SetUpGame(setup));
    rj::Prefs().SetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, ramp);
    rj::Prefs().SetInt(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, jetpack);
    rj::Prefs().SetInt(SaveGameProgress::GAMESAVED_KEY, 1);
    rj::Prefs().Save();
    LoadFirstScene();
    SimBot bot(policy, kHarnessLimit);
    bot.SetSeed(seed);
    bot.SetBuyUpgrades(false);
    bot.SetWatchVideos(false);
    rj::Engine& engine = rj::Engine::Instance();
    RoundReport report;
    for (int frame = 0; frame < static_cast<int>((kHarnessLimit + 30) * 60) && bot.roundsReported() < 1; ++frame) {
      bot.BeforeFrame();
      engine.Step(engine.framePeriod());
      bot.AfterFrame();
      for (const RoundReport& r : bot.TakeReports()) report = r;
    }
    EXPECT_EQ(bot.roundsReported(), 1) << "ramp " << ramp << ", jetpack " << jetpack;
    std::filesystem::remove_all(setup.dataDir);
    return report;
  }

  static void ExpectFinite(const RoundReport& r) {
    for (double v : {r.distance_m, r.best_m, r.air_time_s, r.max_height_m, r.max_speed_kmh, r.game_time_s})
      EXPECT_TRUE(std::isfinite(v)) << v;
  }

  /// Plays the grid ramp × jetpack = 0..150 in steps of 25 and checks that every round ends by
  /// itself and that raising one level (the other fixed) never loses more than 1 % of distance.
  void SweepGrid(SimBot::Policy policy) {
    std::map<std::pair<int, int>, double> distance;
    for (int ramp = 0; ramp <= 150; ramp += 25) {
      for (int jetpack = 0; jetpack <= 150; jetpack += 25) {
        const RoundReport r = PlayRound(ramp, jetpack, policy);
        SCOPED_TRACE("ramp " + std::to_string(ramp) + ", jetpack " + std::to_string(jetpack));
        EXPECT_TRUE(r.completed) << "abandoned after " << r.game_time_s << " s";
        ExpectFinite(r);
        distance[{ramp, jetpack}] = r.distance_m;
      }
    }
    std::ostringstream table;
    for (int ramp = 0; ramp <= 150; ramp += 25) {
      for (int jetpack = 0; jetpack <= 150; jetpack += 25) table << ' ' << std::lround(distance[{ramp, jetpack}]);
      table << '\n';
    }
    for (const auto& [cell, d] : distance) {
      const auto [ramp, jetpack] = cell;
      for (const auto& next : {std::pair{ramp + 25, jetpack}, std::pair{ramp, jetpack + 25}}) {
        const auto it = distance.find(next);
        if (it == distance.end()) continue;
        EXPECT_GE(it->second, 0.99 * d) << "ramp " << ramp << ", jetpack " << jetpack << " → ramp " << next.first
                                        << ", jetpack " << next.second << "; distances (rows ramp, columns jetpack):\n"
                                        << table.str();
      }
    }
  }

  std::filesystem::path dir_;
};

TEST_F(LevelSweepTest, CoarseGridHoldingTheJetpackEndsEveryRoundAndNeverFliesShorter) {
  SweepGrid(SimBot::Policy::HoldAfterRamp);
}

TEST_F(LevelSweepTest, CoarseGridTappingOnlyEndsEveryRoundAndNeverFliesShorter) {
  SweepGrid(SimBot::Policy::TapOnly);
}

TEST_F(LevelSweepTest, LevelsThatJammedOrFellBackFlyAtLeastAsFarAsTheLevelBelow) {
  struct Case {
    const char* why;
    int ramp, jetpack, lowerRamp;
  };
  for (const Case& c : {Case{"ramp 40 stopped dead on the kicker", 40, 0, 30},
                        Case{"ramp 40 jammed at every jetpack level", 40, 40, 30},
                        Case{"ramp 80 flew 0.2 km after 1.8 km at 70", 80, 0, 70},
                        Case{"ramp 100 flew 0.3 km after 2.9 km at 90", 100, 0, 90},
                        Case{"ramp 130 flew 4.2 km after 7.8 km at 120", 130, 0, 120},
                        Case{"ramp 150 lost a quarter of 145's distance in the kicker's bend", 150, 50, 145}}) {
    SCOPED_TRACE(c.why);
    const RoundReport lower = PlayRound(c.lowerRamp, c.jetpack, SimBot::Policy::HoldAfterRamp);
    const RoundReport r = PlayRound(c.ramp, c.jetpack, SimBot::Policy::HoldAfterRamp);
    EXPECT_TRUE(lower.completed);
    EXPECT_TRUE(r.completed);
    EXPECT_GT(r.air_time_s, 0.5) << "it left the ramp and flew";
    EXPECT_GE(r.distance_m, 0.99 * lower.distance_m);
  }
}

// With other bot timings, landings on the chassis' tail spun it nose-down far past its pitch
// rate cap within one step, and it ploughed along on its nose: a level more flew up to 6 % shorter.
TEST_F(LevelSweepTest, LandingOnTheTailAtOtherBotTimingsFliesAtLeastAsFarAsTheLevelBelow) {
  struct Case {
    std::uint32_t seed;
    int ramp, jetpack, lowerRamp;
  };
  for (const Case& c : {Case{2, 15, 10, 10}, Case{2, 50, 5, 45}, Case{3, 50, 5, 45}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", ramp " + std::to_string(c.lowerRamp) + " → " +
                 std::to_string(c.ramp) + ", jetpack " + std::to_string(c.jetpack));
    const RoundReport lower = PlayRound(c.lowerRamp, c.jetpack, SimBot::Policy::HoldAfterRamp, c.seed);
    const RoundReport r = PlayRound(c.ramp, c.jetpack, SimBot::Policy::HoldAfterRamp, c.seed);
    EXPECT_TRUE(lower.completed);
    EXPECT_TRUE(r.completed);
    EXPECT_GE(r.distance_m, 0.99 * lower.distance_m);
  }
}

// At the highest level a store may hold (a higher stored one is reset).
TEST_F(LevelSweepTest, TopLevelFlightsStayFiniteAndLandInASaneTime) {
  constexpr int top = UpgradeBase::kMaxLevel;
  for (const auto& [ramp, jetpack] : {std::pair{top, 0}, std::pair{0, top}, std::pair{top, top}}) {
    SCOPED_TRACE("ramp " + std::to_string(ramp) + ", jetpack " + std::to_string(jetpack));
    const RoundReport r = PlayRound(ramp, jetpack, SimBot::Policy::HoldAfterRamp);
    EXPECT_TRUE(r.completed) << "abandoned after " << r.game_time_s << " s";
    ExpectFinite(r);
    EXPECT_LT(r.game_time_s, 90.0);
    EXPECT_GT(r.distance_m, 100.0);
  }
}

}  // namespace
