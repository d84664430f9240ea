/*
 * Converts between tick counts, their 64-bit binary form and calendar fields, using integer
 * arithmetic throughout. Encoding turns a local time into its UTC instant and tags it in the top
 * bits; decoding tests the tag and adds the offset back for local values. The overloads without an
 * offset ask the system for one and then call the explicit versions. Calendar conversion goes
 * through a day count relative to 1970, shifted to and from the year 1 origin of ticks.
 */
#include "platform/text/date_time_binary.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace rj {
namespace {

constexpr std::uint64_t kKindMask = 0xC000'0000'0000'0000ull;
constexpr std::uint64_t kLocalBit = 0x8000'0000'0000'0000ull;
constexpr std::uint64_t kUtcBits = 0x4000'0000'0000'0000ull;
constexpr std::int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFll;
// One past the largest tick count the 62 low bits hold; negative UTC ticks of a
// local time near the start of the calendar wrap around below it.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

constexpr std::int64_t kDaysTo1970 = 719'162;

// Rounds toward negative infinity, where plain division rounds toward zero: FloorDiv(-1, 400) is
// -1, not 0. Dates before 1970 depend on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year. For 1970-01-01 this
  // gives y = 1969, era 4, yoe 369, doy 306, doe 135080 and a result of 0.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The divisions take out the leap days before dividing by 365. The last term matters only on the
  // final day of an era: doe 146096 gives 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t DateTimeBinary::ToBinaryLocal(std::int64_t utcTicks, std::int64_t localOffsetTicks) {
  const std::int64_t local = std::clamp(utcTicks + localOffsetTicks, std::int64_t{0}, kMaxTicks);
  // Subtracting the offset from the clamped local time, not reusing utcTicks, keeps the decoded
  // local time in range. A local time of 1 h at offset +2 h gives -1 h, stored as 2^62 minus 1 h
  // so that the kind bits stay clear.
  std::int64_t stored = local - localOffsetTicks;
  if (stored < 0) stored += kTicksCeiling;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kLocalBit);
}

std::int64_t DateTimeBinary::ToBinaryLocal(std::int64_t utcTicks) {
  return ToBinaryLocal(utcTicks, SystemUtcOffsetTicks(utcTicks));
}

std::int64_t DateTimeBinary::ToBinaryUtc(std::int64_t utcTicks) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks & kTicksMask) | kUtcBits);
}

std::optional<DateTimeValue> DateTimeBinary::FromBinary(std::int64_t data, std::int64_t localOffsetTicks) {
  const auto bits = static_cast<std::uint64_t>(data);
  std::int64_t ticks = data & kTicksMask;
  // Both local kinds, 10 and 11, set this bit, so one test covers them and the repeated-hour mark
  // is dropped.
  if ((bits & kLocalBit) == 0) {
    if (ticks > kMaxTicks) return std::nullopt;
    const DateTimeKind kind = (bits & kKindMask) == kUtcBits ? DateTimeKind::Utc : DateTimeKind::Unspecified;
    return DateTimeValue{ticks, kind};
  }
  // Ticks just below the ceiling are negative UTC ticks that wrapped (a local
  // time in the first day, east of Greenwich).
  if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
  // A stored 1 h read at offset -5 h becomes -4 h, which the next step turns into 20 h of the
  // first day.
  ticks += localOffsetTicks;
  // A time of day this close to the start wraps into the first day.
  if (ticks < 0) ticks += kTicksPerDay;
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTimeValue{ticks, DateTimeKind::Local};
}

std::optional<DateTimeValue> DateTimeBinary::FromBinary(std::int64_t data) {
  std::int64_t utc = data & kTicksMask;
  if (utc > kTicksCeiling - kTicksPerDay) utc -= kTicksCeiling;
  // The offset lookup needs a real instant, so the wrap is undone and the result clamped first.
  // For UTC and unspecified data the offset is ignored.
  return FromBinary(data, SystemUtcOffsetTicks(std::clamp(utc, std::int64_t{0}, kMaxTicks)));
}

std::int64_t DateTimeBinary::SystemUtcOffsetTicks(std::int64_t utcTicks) {
  // Flooring puts an instant half a second before 1970 in second -1 rather than 0.
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t DateTimeBinary::UtcNowTicks() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

CalendarDateTime CalendarFromTicks(std::int64_t ticks) {
  CalendarDateTime date;
  const std::int64_t days = FloorDiv(ticks, DateTimeBinary::kTicksPerDay);
  std::int64_t rest = ticks - days * DateTimeBinary::kTicksPerDay;
  // Ticks count days from year 1 but CivilFromDays counts from 1970: kUnixEpochTicks is day
  // 719162, which becomes 0.
  CivilFromDays(days - kDaysTo1970, date.year, date.month, date.day);
  date.fraction = static_cast<int>(rest % DateTimeBinary::kTicksPerSecond);
  rest /= DateTimeBinary::kTicksPerSecond;
  date.second = static_cast<int>(rest % 60);
  date.minute = static_cast<int>(rest / 60 % 60);
  date.hour = static_cast<int>(rest / 3600);
  return date;
}

std::optional<std::int64_t> TicksFromCalendar(const CalendarDateTime& d) {
  // The month is tested before DaysInMonth is called, and short-circuiting keeps a bad month from
  // reaching its table. A leap second (60) is rejected.
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > DaysInMonth(d.year, d.month) || d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 ||
      d.second < 0 || d.second > 59 || d.fraction < 0 || d.fraction >= DateTimeBinary::kTicksPerSecond) {
    return std::nullopt;
  }
  const std::int64_t days = DaysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) + kDaysTo1970;
  const std::int64_t seconds = days * 86'400 + d.hour * 3600 + d.minute * 60 + d.second;
  return seconds * DateTimeBinary::kTicksPerSecond + d.fraction;
}

}  // namespace rj
