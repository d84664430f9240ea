// The culture-independent number formats, the same in every build.

#include <cstdint>
#include <string>

#include "platform/text/number_format.h"

namespace rj {

std::string FormatD(std::int64_t value, int digits) {
  // Through the unsigned magnitude, so the most negative value needs no special case.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string text = std::to_string(magnitude);
  if (digits > static_cast<int>(text.size())) text.insert(0, digits - text.size(), '0');
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

}  // namespace rj
