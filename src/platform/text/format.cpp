/*
 * Expands placeholders in one left-to-right pass, so braces inside an inserted argument are never
 * interpreted.
 */
#include "platform/text/format.h"

#include <cstddef>

namespace rj {

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" yields "{0}" whatever the
    // arguments.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      // "{N}" with N a known argument index; anything else is kept as written.
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool overflow = false;
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
        index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
        // The flag stays set once the index passes the argument count, so a long digit run that
        // wraps around cannot select an argument.
        overflow = overflow || index > args.size();
        ++j;
      }
      if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && !overflow && index < args.size()) {
        out += args[index];
        i = j + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace rj
