/*
 * Keeps one shared clock in a function-local static, created on first use, and converts system and
 * game time to ticks.
 */
#include "platform/engine/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/engine/time.h"

namespace rj {
namespace {
std::shared_ptr<WallClock>& Installed() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
  return clock;
}
}  // namespace

WallClock& WallClock::Current() { return *Installed(); }

void WallClock::Set(std::shared_ptr<WallClock> clock) {
  // A reference taken earlier from Current() outlives this only if someone else still shares the
  // old clock.
  Installed() = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}

std::int64_t SystemWallClock::UtcNowTicks() {
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  // One tick is 100 ns, so one second past 1970 adds 1,000,000,000 / 100 = 10,000,000 ticks.
  return kUnixEpochTicks + ns / 100;
}

std::int64_t SystemWallClock::LocalUtcOffsetTicks() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t GameTimeWallClock::UtcNowTicks() {
  return start_ + static_cast<std::int64_t>(std::llround(Time::realtimeSinceStartup() * kTicksPerSecond));
}

}  // namespace rj
