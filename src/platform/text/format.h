#pragma once
// "{0}"-style placeholders, as the game's fixed log and display texts use them.
// Format("{0} of {1}", a, b): each {N} is replaced by the text of argument N;
// "{{" and "}}" stand for literal braces. Arguments are anything ToText accepts.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/to_text.h"

namespace rj {

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatArgs(pattern, std::vector<std::string>{ToText(args)...});
}

}  // namespace rj
