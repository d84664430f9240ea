/*
 * Turns the stored text of a visit into local ticks, then measures the seconds between two such
 * tick values.
 */
#include "persistence/visit_time.h"

#include "platform/text/date_time_binary.h"
#include "platform/text/parse.h"

// Bad text and an integer outside the valid date-time forms both end as nullopt, so callers cannot
// tell them apart.
std::optional<std::int64_t> ParseVisitTime(std::string_view text, std::int64_t localOffsetTicks) {
  const std::optional<std::int64_t> data = rj::ParseInt64(text);
  if (!data) return std::nullopt;
  const std::optional<rj::DateTimeValue> value = rj::DateTimeBinary::FromBinary(*data, localOffsetTicks);
  if (!value) return std::nullopt;
  return value->ticks;
}

// Dividing as double keeps the fraction; narrowing to float comes last.
float SecondsSinceVisit(std::int64_t nowLocalTicks, std::int64_t visitLocalTicks) {
  // Both lie within 0 to kMaxTicks, so the difference cannot overflow.
  return static_cast<float>(static_cast<double>(nowLocalTicks - visitLocalTicks) /
                            static_cast<double>(rj::DateTimeBinary::kTicksPerSecond));
}
