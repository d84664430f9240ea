/*
 * Turns ids, counts and distances into the garage's names, prices and roulette steps. Nothing here
 * keeps state, so a result depends on the arguments alone. Both price functions work in 64 bits
 * and clamp to the 32-bit range at the end, so a price that is too large stops at the limit
 * instead of wrapping.
 */
#include "garage/garage_rules.h"

#include <algorithm>
#include <limits>

#include "platform/text/number_format.h"
#include "platform/text/to_text.h"

namespace garage {

std::string_view ItemPrefix(GarageButton::ButtomType kind) {
  switch (kind) {
    case GarageButton::ButtomType::CAR:
      return "CAR_";
    case GarageButton::ButtomType::PARTICLE:
      return "PARTICLE_";
    case GarageButton::ButtomType::CHAR:
      break;
  }
  return "CHAR_";
}

std::string DefaultItemName(GarageButton::ButtomType kind, std::int32_t id) {
  return std::string(ItemPrefix(kind)) + rj::FormatD(id, 3);
}

std::string ItemName(const std::string& name, GarageButton::ButtomType kind, std::int32_t id) {
  return name.empty() ? DefaultItemName(kind, id) : name;
}

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Widening comes before the multiplication: two 32-bit factors can overflow 32 bits, while their
// 64-bit product plus `first` fits.
std::int32_t RandomUnlockPrice(std::int32_t first, std::int32_t increase, std::int32_t unlockedCount) {
  return ClampToInt32(std::int64_t{first} + std::int64_t{increase} * unlockedCount);
}

std::string ThousandsText(std::int32_t cash) { return rj::ToText(cash / 1000) + "K"; }

std::int32_t RewardedVideoPrice(float bestDistance) {
  // Whole metres, truncated; a distance beyond the integer range is capped.
  const double metres = std::clamp(static_cast<double>(bestDistance), -1e12, 1e12);
  const std::int64_t whole = static_cast<std::int64_t>(metres);
  // Adding 999 before the integer division rounds up: 250 m gives 3499 / 1000 = 3, so 3000.
  const std::int64_t price = (whole * 10 + 999) / 1000 * 1000;
  return ClampToInt32(std::max<std::int64_t>(price, 1000));
}

std::vector<RouletteStep> RoulettePlan(int count, int winner, float speed, float acceleration, float duration,
                                       float minSpeed) {
  std::vector<RouletteStep> steps;
  if (count <= 0) return steps;
  // The cursor stays within 0 to count - 1, so a winner outside that range would keep the loop
  // running forever.
  winner = std::clamp(winner, 0, count - 1);
  float elapsed = 0.0f;
  int cursor = 0;
  while (elapsed < duration || cursor != winner) {
    const float wait = speed > 0.0f ? 1.0f / speed : 0.0f;
    // No time passes at this speed, or too little to move the elapsed time on:
    // stop at the winner instead of spinning forever.
    if (elapsed + wait > elapsed) {
      elapsed += wait;
    } else {
      // Makes the time test false from here on, leaving at most count - 1 further steps to the
      // winner.
      duration = elapsed;
    }
    // The cursor reaches the winner after the last push: 3 tiles, winner 1, a steady speed of 1
    // and duration 2 give steps 0, 1, 2, 0.
    steps.push_back({cursor, wait});
    cursor = (cursor + 1) % count;
    speed = std::max(speed + acceleration, minSpeed);
  }
  return steps;
}

}  // namespace garage
