#pragma once
// Reading JSON text (a server answer, a data file) into the ordered JsonValue
// document.

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/json_value.h"

namespace rj {

/// Deepest nesting of arrays and objects ParseJson accepts; deeper input is
/// rejected so that neither parsing nor destroying the tree can exhaust the stack.
inline constexpr int kJsonMaxDepth = 256;

/// Parses one JSON text (RFC 8259, UTF-8, nothing but whitespace around the
/// value). Returns the document, or nullopt for bad input, with the reason in
/// `*error` when `error` is given. Never throws.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace rj
