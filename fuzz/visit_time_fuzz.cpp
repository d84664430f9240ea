// Feeds arbitrary text to the reader of the stored visit time, with a time-zone
// offset taken from the input. Besides not crashing or overflowing, a text that
// reads must give a time within the valid date-time range, and the seconds
// since it must be a finite number; the form written for any instant must read
// back as that instant.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "persistence/visit_time.h"
#include "platform/text/date_time_binary.h"
#include "platform/text/to_text.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

constexpr std::int64_t kDayTicks = rj::DateTimeBinary::kTicksPerDay;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  std::int64_t offsetBits = 0;
  std::int64_t instantBits = 0;
  std::memcpy(&offsetBits, data, 8);
  std::memcpy(&instantBits, data + 8, 8);
  // Real offsets lie within a day either way.
  const std::int64_t offset = offsetBits % kDayTicks;
  const std::string_view text(reinterpret_cast<const char*>(data + 16), size - 16);

  if (const auto visit = ParseVisitTime(text, offset)) {
    Check(*visit >= 0 && *visit <= rj::DateTimeBinary::kMaxTicks, "visit outside the valid range");
    const float seconds = SecondsSinceVisit(rj::DateTimeBinary::kMaxTicks / 2, *visit);
    Check(std::isfinite(seconds), "seconds since the visit not finite");
  }

  // An instant as the clock gives it, stored and read back.
  const std::uint64_t span = static_cast<std::uint64_t>(rj::DateTimeBinary::kMaxTicks - 2 * kDayTicks);
  const std::int64_t utc = kDayTicks + static_cast<std::int64_t>(static_cast<std::uint64_t>(instantBits) % span);
  const std::int64_t binary = rj::DateTimeBinary::ToBinaryLocal(utc, offset);
  const auto back = ParseVisitTime(rj::ToText(binary), offset);
  Check(back.has_value(), "a written visit time does not read");
  Check(*back == utc + offset, "a written visit time reads as another instant");
  return 0;
}
