// The garage's arithmetic: names, prices, cash labels and the roulette's spin.

#include "garage/garage_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Kind = GarageButton::ButtomType;

// The id is padded with zeros to at least three digits and never cut, so 4 gives 004 while 1234
// keeps all four digits. A tile's own name, such as Hearts, replaces the built name entirely.
TEST(GarageRules, ItemNamesUseTheKindAndThreeDigits) {
  EXPECT_EQ(garage::DefaultItemName(Kind::CAR, 4), "CAR_004");
  EXPECT_EQ(garage::DefaultItemName(Kind::CHAR, 12), "CHAR_012");
  EXPECT_EQ(garage::DefaultItemName(Kind::PARTICLE, 1234), "PARTICLE_1234");
  EXPECT_EQ(garage::ItemName("Hearts", Kind::PARTICLE, 3), "Hearts");
}

// The price rises by a fixed amount for each earlier random unlock: 5000 + 2500 * 1 = 7500.
TEST(GarageRules, PricesAndTheirLabels) {
  EXPECT_EQ(garage::RandomUnlockPrice(5000, 2500, 0), 5000);
  EXPECT_EQ(garage::RandomUnlockPrice(5000, 2500, 1), 7500);
  EXPECT_EQ(garage::ThousandsText(7500), "7K") << "whole thousands, truncated";
  EXPECT_EQ(garage::ThousandsText(1500), "1K");
  EXPECT_EQ(garage::ThousandsText(500), "0K");
  // The rows fit a rule that drops the fraction, rounds up to whole hundreds and pays 1000 for
  // each, with 1000 as the least. So 250.7 becomes 250, then 3 hundreds, 3000. The pair 100.9 and
  // 101.0 pins the order: the fraction goes first, so 100.9 still counts as one hundred.
  struct Row {
    float best;
    int price;
  } rows[] = {{250.7f, 3000}, {90.0f, 1000}, {0.0f, 1000}, {100.9f, 1000}, {101.0f, 2000}, {-50.0f, 1000}};
  for (const Row& r : rows) EXPECT_EQ(garage::RewardedVideoPrice(r.best), r.price) << r.best;
}

float Total(const std::vector<garage::RouletteStep>& steps, size_t n) {
  float t = 0.0f;
  for (size_t i = 0; i < n; ++i) t += steps[i].wait;
  return t;
}

TEST(GarageRules, RouletteSpinsTheDurationThenStopsOnTheWinner) {
  struct Row {
    int count, winner;
    const char* why;
  } rows[] = {{1, 0, "one tile"},
              {4, 0, "winner under the cursor at the start"},
              {4, 3, "the furthest"},
              {5, 2, "a middle tile"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // The speed falls by 1 with each step, from 25 tiles per second to the floor of 5. The first
    // 20 waits add up to about 1.53 s, and five more of 0.2 s pass the 2.5 s duration, so 25 steps
    // are timed.
    const auto steps = garage::RoulettePlan(row.count, row.winner, 25.0f, -1.0f, 2.5f, 5.0f);
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i < steps.size(); ++i) {
      ASSERT_EQ(steps[i].index, static_cast<int>(i) % row.count) << "the cursor walks the tiles in order";
      ASSERT_LE(steps[i].wait, 1.0f / 5.0f + 1e-6f) << "never slower than the floor";
    }
    // The timed part ends at the first step that brings the elapsed time to the duration.
    size_t timed = 0;
    while (Total(steps, timed) < 2.5f) ++timed;
    ASSERT_LE(timed, steps.size());
    const size_t extra = steps.size() - timed;
    EXPECT_LT(extra, static_cast<size_t>(row.count)) << "at most one more lap";
    // The plan lists the tiles before the winner, and the cursor's next move lands on it. With 4
    // tiles and winner 0, the 25 timed steps end on index 0, three more end on index 3, and the
    // next tile is 0.
    EXPECT_EQ((steps.back().index + 1) % row.count, row.winner) << "the cursor stops at the winner";
  }
}

TEST(GarageRules, RouletteSpeedSteps) {
  // The speeds are 10, then 6, then 2 raised to the floor of 5. The first two waits total about
  // 0.267 s, below the 0.3 s duration, so a third step is needed.
  const auto steps = garage::RoulettePlan(3, 0, 10.0f, -4.0f, 0.3f, 5.0f);
  ASSERT_GE(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[0].wait, 0.1f) << "the first step uses the starting speed";
  EXPECT_FLOAT_EQ(steps[1].wait, 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(steps[2].wait, 0.2f) << "held at the floor";
}

TEST(GarageRules, RouletteWithoutTimeOrTilesEnds) {
  EXPECT_TRUE(garage::RoulettePlan(0, 0, 25.0f, -1.0f, 2.5f, 5.0f).empty());
  // A speed at which no time passes must not spin forever: the spin goes on
  // to the winner (tile 2 of 4) and ends there.
  struct Row {
    float speed, acceleration;
    const char* why;
  } rows[] = {{0.0f, -1.0f, "stopped"},
              {-3.0f, -1.0f, "backwards"},
              {std::numeric_limits<float>::infinity(), -1.0f, "infinitely fast"},
              {1.0f, 1e30f, "so fast after one second that the elapsed time no longer moves"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // The floor is 0 here, so it cannot rescue a bad speed. In the last row the first wait is 1 s
    // and the next about 1e-30 s, which is lost when added to a float of 1.
    const auto steps = garage::RoulettePlan(4, 2, row.speed, row.acceleration, 2.5f, 0.0f);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps.back().index, 1);
  }
}

}  // namespace
