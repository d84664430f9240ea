#pragma once
// The stored time of the last visit: the decimal text of a local time in its
// 64-bit binary date-time form.

#include <cstdint>
#include <optional>
#include <string_view>

/// The visit time in local ticks (the stored instant shifted by
/// `localOffsetTicks`); nullopt when the text is no decimal 64-bit integer or
/// the integer is no valid date-time.
std::optional<std::int64_t> ParseVisitTime(std::string_view text, std::int64_t localOffsetTicks);

/// Seconds from the visit to now (both local ticks within the valid date-time
/// range), with fraction, narrowed to a float. Negative when the clock was set back.
float SecondsSinceVisit(std::int64_t nowLocalTicks, std::int64_t visitLocalTicks);
