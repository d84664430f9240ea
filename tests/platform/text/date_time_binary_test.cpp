/*
 * Checks the 64-bit form of a date-time and the calendar arithmetic beneath it. The top two bits
 * hold the kind and the low 62 bits the ticks, 10,000,000 to the second, counted from 0001-01-01.
 * A local time is stored as UTC ticks and becomes wall-clock time again with the offset of whoever
 * reads it. Tests pass that offset by hand where they can, which keeps them independent of the
 * machine's zone; the one that uses the system zone sets it and puts it back.
 */
#include "platform/text/date_time_binary.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/parse.h"
#include "platform/text/to_text.h"

namespace rj {
namespace {

// Offsets are given in ticks and are positive east of UTC.
constexpr std::int64_t kHour = 3600 * DateTimeBinary::kTicksPerSecond;
constexpr std::int64_t kNewYear2024 = 638'396'640'000'000'000;  // 2024-01-01T00:00:00Z

TEST(DateTimeBinary, LocalFormStoresTheUtcTicksUnderTheLocalKind) {
  const std::int64_t data = DateTimeBinary::ToBinaryLocal(kNewYear2024, kHour);
  EXPECT_EQ(data, -8'584'975'396'854'775'808LL);  // kind 10 sets the sign bit
  // The cast to unsigned matters: shifting the negative value as signed would copy the sign bit
  // down and give -2 instead of binary 10.
  EXPECT_EQ(static_cast<std::uint64_t>(data) >> 62, 2u);
  EXPECT_EQ(data & 0x3FFF'FFFF'FFFF'FFFFLL, kNewYear2024);
  // The same instant seen from another zone gives the same form.
  EXPECT_EQ(DateTimeBinary::ToBinaryLocal(kNewYear2024, -5 * kHour), data);
}

// Stored at midnight UTC, the value reads as 01:00 on 1 January one hour east, and as 19:00 on 31
// December 2023 five hours west.
TEST(DateTimeBinary, LocalFormReadsBackAsLocalTicksOfTheReadingZone) {
  const std::int64_t data = DateTimeBinary::ToBinaryLocal(kNewYear2024, kHour);
  const auto same = DateTimeBinary::FromBinary(data, kHour);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->kind, DateTimeKind::Local);
  EXPECT_EQ(same->ticks, kNewYear2024 + kHour);
  // Read after a move to a zone five hours behind: the same moment, other wall-clock time.
  const auto moved = DateTimeBinary::FromBinary(data, -5 * kHour);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->ticks, kNewYear2024 - 5 * kHour);
}

// The extra 1234567 ticks are 0.1234567 seconds. They would expose a detour through double, which
// near this magnitude can only tell apart values 1024 ticks from each other.
TEST(DateTimeBinary, SurvivesTheDecimalTextItIsStoredAs) {
  const std::int64_t data = DateTimeBinary::ToBinaryLocal(kNewYear2024 + 1234567, 2 * kHour);
  const std::string text = ToText(data);
  EXPECT_EQ(text.front(), '-');
  const auto parsed = ParseInt64(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(DateTimeBinary::FromBinary(*parsed, 2 * kHour)->ticks, kNewYear2024 + 1234567 + 2 * kHour);
}

// The UTC instant is -18,000,000,000 ticks. Kept in 62 bits it becomes 2^62 - 18,000,000,000, and
// the local kind in the sign bit makes the whole -2^62 - 18,000,000,000, the number expected
// below. Reading has to undo the wrap before it adds the hour, which gives 00:30 again.
TEST(DateTimeBinary, NegativeUtcTicksNearTheStartWrapAndComeBack) {
  // 00:30 local on 0001-01-01, one hour east of UTC: the UTC instant is before tick 0.
  const std::int64_t local = 30 * 60 * DateTimeBinary::kTicksPerSecond;
  const std::int64_t data = DateTimeBinary::ToBinaryLocal(local - kHour, kHour);
  EXPECT_EQ(data, -4'611'686'036'427'387'904LL);
  const auto back = DateTimeBinary::FromBinary(data, kHour);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->ticks, local);
}

// The clamp happens on writing. Had the UTC ticks been stored as given, adding the hour on reading
// would pass the end of the calendar, and FromBinary refuses such a value, as
// TicksOutOfRangeAreRejected shows.
TEST(DateTimeBinary, LocalTimeBeyondTheCalendarIsClamped) {
  const std::int64_t data = DateTimeBinary::ToBinaryLocal(DateTimeBinary::kMaxTicks, kHour);
  EXPECT_EQ(DateTimeBinary::FromBinary(data, kHour)->ticks, DateTimeBinary::kMaxTicks);
}

// The seven-hour offset is there to be ignored: only the local kind is shifted. The unspecified
// kind is 00, so its plain tick count is already its binary form.
TEST(DateTimeBinary, UtcAndUnspecifiedKinds) {
  const auto utc = DateTimeBinary::FromBinary(DateTimeBinary::ToBinaryUtc(kNewYear2024), 7 * kHour);
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(utc->kind, DateTimeKind::Utc);
  EXPECT_EQ(utc->ticks, kNewYear2024);  // never shifted by the zone
  EXPECT_EQ(DateTimeBinary::ToBinaryUtc(kNewYear2024), kNewYear2024 | (1LL << 62));

  const auto plain = DateTimeBinary::FromBinary(kNewYear2024, 7 * kHour);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->kind, DateTimeKind::Unspecified);
  EXPECT_EQ(plain->ticks, kNewYear2024);

  // Kind 11 (a local time in a repeated hour) is a local time.
  const std::int64_t ambiguous = DateTimeBinary::ToBinaryLocal(kNewYear2024, 0) | (1LL << 62);
  EXPECT_EQ(DateTimeBinary::FromBinary(ambiguous, 0)->kind, DateTimeKind::Local);
}

TEST(DateTimeBinary, TicksOutOfRangeAreRejected) {
  constexpr std::int64_t kMax = DateTimeBinary::kMaxTicks;
  EXPECT_TRUE(DateTimeBinary::FromBinary(kMax, 0).has_value());
  EXPECT_FALSE(DateTimeBinary::FromBinary(kMax + 1, 0).has_value());
  EXPECT_FALSE(DateTimeBinary::FromBinary(DateTimeBinary::ToBinaryUtc(kMax + 1), 0).has_value());
  // These tick bits are 2^62 - 65536, which would mean -65536 if they wrapped. Wrapping belongs to
  // the local kind, so here they count as a huge tick number and are refused.
  EXPECT_FALSE(DateTimeBinary::FromBinary(0x3FFF'FFFF'FFFF'0000LL, 0).has_value());
  const std::int64_t localBit = static_cast<std::int64_t>(1ULL << 63);
  EXPECT_TRUE(DateTimeBinary::FromBinary(kMax | localBit, 0).has_value());
  EXPECT_FALSE(DateTimeBinary::FromBinary((kMax + 1) | localBit, 0).has_value());
  // A UTC instant in range whose local time falls past the end is rejected too.
  EXPECT_FALSE(DateTimeBinary::FromBinary(kMax | localBit, kHour).has_value());
  // All 62 tick bits set is UTC tick -1: as a local time it wraps into the first
  // day instead of being rejected, the last tick of 0001-01-01.
  EXPECT_EQ(DateTimeBinary::FromBinary(-1, 0)->ticks, DateTimeBinary::kTicksPerDay - 1);
}

// Changes the TZ variable of the whole process, so it must be restored at the end. The checks are
// EXPECT rather than ASSERT, because a failed ASSERT would return before the restore.
TEST(DateTimeBinary, SystemZoneOffset) {
  const char* saved = getenv("TZ");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string previous = saved ? saved : "";
  // POSIX counts offsets westward, so CET-1 is one hour east of UTC. Summer time runs from the
  // last Sunday of March to the last Sunday of October. The C library takes the new zone up at
  // tzset.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  EXPECT_EQ(DateTimeBinary::SystemUtcOffsetTicks(kNewYear2024), kHour);
  EXPECT_EQ(DateTimeBinary::SystemUtcOffsetTicks(*TicksFromCalendar({2024, 7, 1, 12, 0, 0})), 2 * kHour);
  const std::int64_t data = DateTimeBinary::ToBinaryLocal(kNewYear2024);
  EXPECT_EQ(DateTimeBinary::FromBinary(data)->ticks, kNewYear2024 + kHour);
  // An unset TZ and an empty one can mean different zones, so a variable that was not set is
  // removed instead of set to "".
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(DateTimeBinary, NowIsAfterTheStartOf2024) {
  EXPECT_GT(DateTimeBinary::UtcNowTicks(), kNewYear2024);
}

// Pins fixed points in both directions. For instance 0001-12-31 is 364 days after tick 0, and 364
// * 864,000,000,000 is 314,496,000,000,000. The fraction field counts single ticks, so 9,999,999
// is its largest value.
TEST(Calendar, KnownDates) {
  struct Case {
    CalendarDateTime date;
    std::int64_t ticks;
  };
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, 0},
      {{1, 12, 31, 0, 0, 0, 0}, 314'496'000'000'000},
      {{1600, 3, 1, 0, 0, 0, 0}, 504'646'848'000'000'000},
      {{1970, 1, 1, 0, 0, 0, 0}, DateTimeBinary::kUnixEpochTicks},
      {{2000, 2, 29, 23, 59, 59, 0}, 630'874'655'990'000'000},
      {{2021, 7, 15, 13, 45, 30, 1234567}, 637'619'535'301'234'567},
      {{2024, 1, 1, 0, 0, 0, 0}, kNewYear2024},
      {{9999, 12, 31, 23, 59, 59, 9'999'999}, DateTimeBinary::kMaxTicks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(TicksFromCalendar(c.date), c.ticks);
    const CalendarDateTime back = CalendarFromTicks(c.ticks);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
    EXPECT_EQ(back.hour, c.date.hour);
    EXPECT_EQ(back.minute, c.date.minute);
    EXPECT_EQ(back.second, c.date.second);
    EXPECT_EQ(back.fraction, c.date.fraction);
  }
}

// Each row spoils one field. 1900 is divisible by 100 but not by 400 and so has no 29 February,
// and second 60 is refused, so leap seconds cannot be expressed.
TEST(Calendar, InvalidFieldsAreRejected) {
  const CalendarDateTime invalid[] = {
      {0, 1, 1},          {10000, 1, 1},        {2023, 2, 29},        {1900, 2, 29},
      {2024, 4, 31},      {2024, 13, 1},        {2024, 0, 1},         {2024, 1, 0},
      {2024, 1, 1, 24},   {2024, 1, 1, 0, 60},  {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, 0, 0, 0, 10'000'000},
  };
  for (const auto& d : invalid) {
    EXPECT_FALSE(TicksFromCalendar(d).has_value()) << d.year << "-" << d.month << "-" << d.day;
  }
  EXPECT_TRUE(TicksFromCalendar({2024, 2, 29}).has_value());
}

TEST(Calendar, EveryDayRoundTrips) {
  // A stride just short of a week walks every weekday, month and leap rule of the calendar.
  constexpr std::int64_t kStride = 7 * DateTimeBinary::kTicksPerDay - 3;
  // After the first step the ticks fall 3, 6, 9 and so on before a midnight, where a rounding slip
  // would tip the date into the next day.
  for (std::int64_t ticks = 0; ticks <= DateTimeBinary::kMaxTicks; ticks += kStride) {
    const auto back = TicksFromCalendar(CalendarFromTicks(ticks));
    // ASSERT stops at the first bad date; the loop takes over 500,000 steps and could otherwise
    // report each one.
    ASSERT_TRUE(back.has_value()) << ticks;
    ASSERT_EQ(*back, ticks);
  }
}

}  // namespace
}  // namespace rj
