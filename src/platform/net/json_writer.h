#pragma once
// Writing an ordered JsonValue document back as JSON text.

#include <string>

#include "platform/net/json_value.h"

namespace rj {

/// Compact JSON text of `value`: members in their order (duplicates too),
/// numbers with their own text, strings escaped where JSON requires it (UTF-8
/// is written as is). ParseJson of the result gives back the same document.
std::string ToJsonText(const JsonValue& value);

}  // namespace rj
