/*
 * Implements a JSON value as one class with a kind tag and separate storage for text, elements and
 * members. The factories set the tag and fill the matching storage; the accessors test the tag
 * first and give an empty or zero answer on a mismatch, so readers can chain lookups without
 * checking kinds. Strings and numbers share the same text field, which makes that test essential.
 */
#include "platform/net/json_value.h"

#include <cassert>
#include <charconv>

namespace rj {
namespace {

// Returned by reference on a kind mismatch; their static lifetime keeps such references valid.
const std::string kEmptyText;
const std::vector<JsonValue> kNoElements;
const std::vector<JsonValue::Member> kNoMembers;

}  // namespace

std::string_view JsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Null: return "Null";
    case JsonKind::Bool: return "Bool";
    case JsonKind::Number: return "Number";
    case JsonKind::String: return "String";
    case JsonKind::Array: return "Array";
    case JsonKind::Object: return "Object";
  }
  return "Unknown";
}

JsonValue JsonValue::MakeBool(bool value) {
  JsonValue v;
  v.kind_ = JsonKind::Bool;
  v.bool_ = value;
  return v;
}

// The text and the double are stored side by side without being compared, so the caller must pass
// a matching pair.
JsonValue JsonValue::MakeNumber(std::string text, double value) {
  JsonValue v;
  v.kind_ = JsonKind::Number;
  v.text_ = std::move(text);
  v.double_ = value;
  return v;
}

JsonValue JsonValue::MakeString(std::string value) {
  JsonValue v;
  v.kind_ = JsonKind::String;
  v.text_ = std::move(value);
  return v;
}

JsonValue JsonValue::MakeArray() {
  JsonValue v;
  v.kind_ = JsonKind::Array;
  return v;
}

JsonValue JsonValue::MakeObject() {
  JsonValue v;
  v.kind_ = JsonKind::Object;
  return v;
}

const std::string& JsonValue::StringValue() const {
  return kind_ == JsonKind::String ? text_ : kEmptyText;
}

const std::string& JsonValue::NumberText() const {
  return kind_ == JsonKind::Number ? text_ : kEmptyText;
}

bool JsonValue::HasDecimalPoint() const {
  return kind_ == JsonKind::Number && text_.find('.') != std::string::npos;
}

int64_t JsonValue::Int64Value() const {
  if (kind_ != JsonKind::Number || text_.empty()) return 0;
  int64_t value = 0;
  const char* end = text_.data() + text_.size();
  // from_chars takes an optional '-' and digits only, which is what a plain
  // integer is; anything left over (a fraction, an exponent) or an overflow
  // makes the text something other than a plain 64-bit integer.
  auto [ptr, ec] = std::from_chars(text_.data(), end, value);
  // "1e5" parses as 1 but stops at the 'e', and "9223372036854775808" overflows; both give 0. A
  // real 0 looks the same, so a caller that must tell them apart needs NumberText().
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

const std::vector<JsonValue>& JsonValue::Elements() const {
  return kind_ == JsonKind::Array ? elements_ : kNoElements;
}

const std::vector<JsonValue::Member>& JsonValue::Members() const {
  return kind_ == JsonKind::Object ? members_ : kNoMembers;
}

const JsonValue* JsonValue::Find(std::string_view name) const {
  if (kind_ != JsonKind::Object) return nullptr;
  // Searching from the back makes the last duplicate win: in {"a":1,"a":2} the name "a" gives 2.
  // The pointer is good only until the object's members change.
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->first == name) return &it->second;
  }
  return nullptr;
}

JsonValue& JsonValue::Append(JsonValue value) {
  assert(kind_ == JsonKind::Array && "Append needs an array");
  // The returned reference may dangle after the next Append, as the vector can move its elements
  // when it grows.
  return elements_.emplace_back(std::move(value));
}

JsonValue& JsonValue::AddMember(std::string name, JsonValue value) {
  assert(kind_ == JsonKind::Object && "AddMember needs an object");
  return members_.emplace_back(std::move(name), std::move(value)).second;
}

}  // namespace rj
