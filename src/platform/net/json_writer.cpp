/*
 * Turns a JsonValue tree into compact JSON text without whitespace. Write walks the tree depth
 * first and calls itself for children, and every step appends to the same output string. Object
 * members come out in stored order, duplicates included.
 */
#include "platform/net/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rj {
namespace {

void WriteString(const std::string& text, std::string& out) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void WriteNumber(const JsonValue& value, std::string& out) {
  // A stored text goes out as it is, so "1.0" stays "1.0", where formatting the double would give
  // "1".
  if (!value.NumberText().empty()) {
    out += value.NumberText();
    return;
  }
  // A number made in code without a text: shortest text that reads back the
  // same; JSON has no infinities or NaN.
  if (!std::isfinite(value.DoubleValue())) {
    out += "null";
    return;
  }
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value.DoubleValue());
  // If the conversion failed, the range is empty and nothing is appended.
  out.append(buf, ec == std::errc() ? end : buf);
}

// Recursion is as deep as the tree is nested. Parsed documents are bounded by kJsonMaxDepth, but a
// tree built in code has no such limit.
void Write(const JsonValue& value, std::string& out) {
  switch (value.kind()) {
    case JsonKind::Null: out += "null"; break;
    case JsonKind::Bool: out += value.BoolValue() ? "true" : "false"; break;
    case JsonKind::Number: WriteNumber(value, out); break;
    case JsonKind::String: WriteString(value.StringValue(), out); break;
    case JsonKind::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& element : value.Elements()) {
        // The comma goes before each element but the first, so an empty array gives "[]" and no
        // comma trails.
        if (!first) out += ',';
        first = false;
        Write(element, out);
      }
      out += ']';
      break;
    }
    case JsonKind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [name, member] : value.Members()) {
        if (!first) out += ',';
        first = false;
        // Names need the same escaping as string values.
        WriteString(name, out);
        out += ':';
        Write(member, out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string ToJsonText(const JsonValue& value) {
  std::string out;
  Write(value, out);
  return out;
}

}  // namespace rj
