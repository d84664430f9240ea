#pragma once
// The garage's arithmetic: item names, random-unlock prices, the cash labels
// and the roulette's steps. Pure functions; the garage's components apply them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "garage/garage_button.h"

namespace garage {

/// "CAR_", "CHAR_" or "PARTICLE_".
std::string_view ItemPrefix(GarageButton::ButtomType kind);
/// The analytics name of an unnamed item: prefix + id in "D3" form (CAR_004).
std::string DefaultItemName(GarageButton::ButtomType kind, std::int32_t id);
/// `name`, or the default name when it is empty.
std::string ItemName(const std::string& name, GarageButton::ButtomType kind, std::int32_t id);

/// first + increase × the number of random unlocks of the kind so far.
std::int32_t RandomUnlockPrice(std::int32_t first, std::int32_t increase, std::int32_t unlockedCount);
/// Whole thousands and "K": 1500 shows "1K", 500 shows "0K".
std::string ThousandsText(std::int32_t cash);
/// Cash value of the video-reward buttons for a best distance in metres: the
/// whole metres × 10 rounded up to thousands, at least 1000 (250.7 m gives 3000).
std::int32_t RewardedVideoPrice(float bestDistance);

/// One step of the roulette's spin: the tile flashed and the real seconds
/// waited after it.
struct RouletteStep {
  int index;
  float wait;
};

/// The spin over `count` tiles that ends on `winner`: the cursor starts at 0
/// and advances one tile per step, wrapping; each step waits 1 / speed, then
/// speed += acceleration, never below `minSpeed`. It goes on while less than
/// `duration` seconds have been spent or the cursor is not at the winner. A
/// speed at which no time passes (not positive, or infinite), or whose wait
/// is too short to move the elapsed time on, ends the timed part.
/// Empty for no tiles.
std::vector<RouletteStep> RoulettePlan(int count, int winner, float speed, float acceleration, float duration,
                                       float minSpeed);

}  // namespace garage
