#pragma once
// Date-time values as ticks (100 ns since 0001-01-01T00:00:00, proleptic
// Gregorian calendar), their 64-bit binary form and calendar fields.
//
// Binary form: the top two bits hold the kind (00 unspecified, 01 UTC, 10
// local, 11 local in a repeated daylight-saving hour), the low 62 bits the
// ticks. A local time is stored as its UTC instant, so it reads back as the
// same moment in whatever time zone the device is in then; that also sets the
// sign bit, so the form of a local time is a negative number.

#include <cstdint>
#include <optional>

namespace rj {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

/// A date-time value: `ticks` in the time of `kind` (local ticks for Local).
struct DateTimeValue {
  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;
};

/// Calendar fields of a tick count; `fraction` is the ticks within the second (0 to 9,999,999).
struct CalendarDateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int fraction = 0;
};

class DateTimeBinary {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  /// 9999-12-31T23:59:59.9999999, the last valid tick count.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  /// 1970-01-01T00:00:00.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  /// The binary form of the local time at UTC instant `utcTicks`, where the local
  /// time is `localOffsetTicks` ahead of UTC. As the system clock does, a local
  /// time beyond the valid range is first clamped to it.
  static std::int64_t ToBinaryLocal(std::int64_t utcTicks, std::int64_t localOffsetTicks);
  /// ToBinaryLocal with the device time zone's offset at that instant.
  static std::int64_t ToBinaryLocal(std::int64_t utcTicks);
  /// The binary form of a UTC time (kind 01).
  static std::int64_t ToBinaryUtc(std::int64_t utcTicks);

  /// Decodes a binary form. A local time comes back in local ticks, shifted by
  /// `localOffsetTicks`; UTC and unspecified times come back as stored. Nullopt
  /// when the resulting ticks lie outside 0 to kMaxTicks.
  static std::optional<DateTimeValue> FromBinary(std::int64_t data, std::int64_t localOffsetTicks);
  /// FromBinary with the device time zone's offset at the stored instant.
  static std::optional<DateTimeValue> FromBinary(std::int64_t data);

  /// How far the device's local time is ahead of UTC at instant `utcTicks`, in ticks
  /// (0 where the system cannot tell).
  static std::int64_t SystemUtcOffsetTicks(std::int64_t utcTicks);
  /// The system clock now, as UTC ticks.
  static std::int64_t UtcNowTicks();
};

/// Calendar fields of `ticks`, which must lie within 0 to DateTimeBinary::kMaxTicks.
CalendarDateTime CalendarFromTicks(std::int64_t ticks);
/// Ticks of the calendar fields; nullopt when a field is out of its range
/// (year 1 to 9999, a day the month has, 24-hour clock, fraction below one second).
std::optional<std::int64_t> TicksFromCalendar(const CalendarDateTime& date);

}  // namespace rj
