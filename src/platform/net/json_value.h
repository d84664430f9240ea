#pragma once
// A small ordered JSON document: what a server answer holds, kept the way it
// was written. Object members stay in document order (duplicates included) and
// every number keeps its own text, so a reader can decide by the text whether
// it is a decimal or an integer value.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rj {

enum class JsonKind { Null, Bool, Number, String, Array, Object };

/// Name of a kind ("Null", "Bool", "Number", "String", "Array", "Object").
std::string_view JsonKindName(JsonKind kind);

/// One JSON value. Values own their children; copying copies the whole tree.
class JsonValue {
 public:
  using Member = std::pair<std::string, JsonValue>;

  /// A null value.
  JsonValue() = default;

  static JsonValue MakeBool(bool value);
  /// A number from its JSON text (e.g. "10", "-0.5", "1e5"). `value` is the
  /// double the text stands for; the text is kept as given.
  static JsonValue MakeNumber(std::string text, double value);
  static JsonValue MakeString(std::string value);
  static JsonValue MakeArray();
  static JsonValue MakeObject();

  JsonKind kind() const { return kind_; }
  bool IsNull() const { return kind_ == JsonKind::Null; }
  bool IsBool() const { return kind_ == JsonKind::Bool; }
  bool IsNumber() const { return kind_ == JsonKind::Number; }
  bool IsString() const { return kind_ == JsonKind::String; }
  bool IsArray() const { return kind_ == JsonKind::Array; }
  bool IsObject() const { return kind_ == JsonKind::Object; }

  /// The boolean; false for any other kind.
  bool BoolValue() const { return kind_ == JsonKind::Bool && bool_; }
  /// The decoded text of a string (UTF-8); empty for any other kind.
  const std::string& StringValue() const;

  /// A number's text exactly as it stood in the document; empty for other kinds.
  const std::string& NumberText() const;
  /// Whether the number's text contains a decimal point ("1.0" yes, "10" and "1e5" no).
  bool HasDecimalPoint() const;
  /// The number as a 64-bit integer when its text is a plain integer within
  /// range ("-42", "10"); 0 for anything else ("1e5", "1.5", out of range, non-numbers).
  int64_t Int64Value() const;
  /// The number as a double (nearest value; infinite when out of range); 0 for other kinds.
  double DoubleValue() const { return kind_ == JsonKind::Number ? double_ : 0.0; }

  /// Elements of an array in order; empty for other kinds.
  const std::vector<JsonValue>& Elements() const;
  /// Members of an object in document order, duplicates kept; empty for other kinds.
  const std::vector<Member>& Members() const;
  /// The member named `name` (compared exactly); when a name occurs more than
  /// once the last one wins, as most readers do. Null for none or a non-object.
  const JsonValue* Find(std::string_view name) const;

  /// Appends an element; only for arrays (checked by a debug assert). Returns the new element.
  JsonValue& Append(JsonValue value);
  /// Appends a member, keeping any earlier one of the same name; only for objects
  /// (checked by a debug assert). Returns the new member's value.
  JsonValue& AddMember(std::string name, JsonValue value);

 private:
  JsonKind kind_ = JsonKind::Null;
  bool bool_ = false;
  double double_ = 0.0;
  // String contents, or a number's text.
  std::string text_;
  std::vector<JsonValue> elements_;
  std::vector<Member> members_;
};

}  // namespace rj
