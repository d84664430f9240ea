#pragma once
// WallClock: the calendar clock, in 100-nanosecond ticks since
// 0001-01-01 00:00:00 UTC (the game's 64-bit date-time form). The system
// clock is the default; tests and the sim install a manual one.

#include <cstdint>
#include <memory>

namespace rj {

class WallClock {
 public:
  /// Ticks per second.
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  /// Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  virtual ~WallClock() = default;
  /// Now, in UTC ticks.
  virtual std::int64_t UtcNowTicks() = 0;
  /// Local time minus UTC, in ticks.
  virtual std::int64_t LocalUtcOffsetTicks() = 0;

  /// The clock the runtime uses.
  static WallClock& Current();
  /// Installs a clock (null restores the system clock).
  static void Set(std::shared_ptr<WallClock> clock);
};

/// The operating system's clock.
class SystemWallClock final : public WallClock {
 public:
  std::int64_t UtcNowTicks() override;
  std::int64_t LocalUtcOffsetTicks() override;
};

/// The operating system's clock moved by a fixed amount (a run that starts
/// "later" than it does, e.g. a player coming back after a while).
class ShiftedWallClock final : public WallClock {
 public:
  explicit ShiftedWallClock(double shiftSeconds) : shift_(static_cast<std::int64_t>(shiftSeconds * kTicksPerSecond)) {}
  std::int64_t UtcNowTicks() override { return system_.UtcNowTicks() + shift_; }
  std::int64_t LocalUtcOffsetTicks() override { return system_.LocalUtcOffsetTicks(); }

 private:
  SystemWallClock system_;
  std::int64_t shift_;
};

/// A calendar that starts at a given moment and then follows the runtime's
/// real-time clock (Time::realtimeSinceStartup), so a run on the virtual clock
/// reads the same dates each time it is played.
class GameTimeWallClock final : public WallClock {
 public:
  GameTimeWallClock(std::int64_t utcStartTicks, std::int64_t offsetTicks) : start_(utcStartTicks), offset_(offsetTicks) {}
  std::int64_t UtcNowTicks() override;
  std::int64_t LocalUtcOffsetTicks() override { return offset_; }

 private:
  std::int64_t start_;
  std::int64_t offset_;
};

/// A clock that only moves when told to.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(std::int64_t utcTicks = WallClock::kUnixEpochTicks, std::int64_t offsetTicks = 0)
      : now_(utcTicks), offset_(offsetTicks) {}
  std::int64_t UtcNowTicks() override { return now_; }
  std::int64_t LocalUtcOffsetTicks() override { return offset_; }
  void SetUtcTicks(std::int64_t ticks) { now_ = ticks; }
  void SetOffsetTicks(std::int64_t ticks) { offset_ = ticks; }
  void AdvanceSeconds(double seconds) { now_ += static_cast<std::int64_t>(seconds * kTicksPerSecond); }

 private:
  std::int64_t now_;
  std::int64_t offset_;
};

}  // namespace rj
