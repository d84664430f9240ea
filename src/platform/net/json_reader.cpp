#include "platform/net/json_reader.h"

#include <cstddef>
#include <exception>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace rj {
namespace {

// An iterator over the input that records how far the parser has read. The
// parser's events hand over a decimal number's text but only the value of an
// integer; the position tells where the integer's own text ends.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* p, const char** consumed) : p_(p), consumed_(consumed) {}
  reference operator*() const { return *p_; }
  TrackingIterator& operator++() {
    ++p_;
    *consumed_ = p_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const TrackingIterator& other) const { return p_ == other.p_; }

 private:
  const char* p_;
  const char** consumed_;
};

bool IsIntegerChar(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// Builds the ordered document from the parser's events.
class DocumentBuilder {
 public:
  using json = nlohmann::json;

  DocumentBuilder(std::string_view text, const char** consumed)
      : begin_(text.data()), consumed_(consumed) {}

  bool null() { return Add(JsonValue()); }
  bool boolean(bool value) { return Add(JsonValue::MakeBool(value)); }
  bool number_integer(json::number_integer_t value) {
    return Add(JsonValue::MakeNumber(IntegerText(), static_cast<double>(value)));
  }
  bool number_unsigned(json::number_unsigned_t value) {
    return Add(JsonValue::MakeNumber(IntegerText(), static_cast<double>(value)));
  }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return Add(JsonValue::MakeNumber(text, value));
  }
  bool string(json::string_t& value) { return Add(JsonValue::MakeString(std::move(value))); }
  bool binary(json::binary_t&) { return false; }  // never produced by JSON text
  bool start_object(std::size_t) { return Open(JsonValue::MakeObject()); }
  bool key(json::string_t& name) {
    stack_.back().key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(JsonValue::MakeArray()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error_ = ex.what();
    return false;
  }

  std::optional<JsonValue> TakeRoot() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    JsonValue value;
    std::string key;  // name of the member whose value comes next
  };

  // The integer just read ends where the parser stopped, less the one
  // character it looked ahead (none at the end of the input); it starts after
  // the last character that cannot belong to an integer.
  std::string IntegerText() const {
    const char* end = *consumed_;
    if (end > begin_ && !(end[-1] >= '0' && end[-1] <= '9')) --end;
    const char* start = end;
    while (start > begin_ && IsIntegerChar(start[-1])) --start;
    return std::string(start, end);
  }

  bool Add(JsonValue value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return true;
    }
    Frame& top = stack_.back();
    if (top.value.IsArray()) {
      top.value.Append(std::move(value));
    } else {
      top.value.AddMember(std::move(top.key), std::move(value));
    }
    return true;
  }

  bool Open(JsonValue container) {
    if (static_cast<int>(stack_.size()) >= kJsonMaxDepth) {
      error_ = "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels";
      return false;
    }
    stack_.push_back(Frame{std::move(container), {}});
    return true;
  }

  bool Close() {
    JsonValue done = std::move(stack_.back().value);
    stack_.pop_back();
    return Add(std::move(done));
  }

  const char* begin_;
  const char** consumed_;
  std::vector<Frame> stack_;
  std::optional<JsonValue> root_;
  std::string error_;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
  const char* consumed = text.data();
  DocumentBuilder builder(text, &consumed);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(TrackingIterator(text.data(), &consumed),
                                   TrackingIterator(text.data() + text.size(), &consumed),
                                   &builder, nlohmann::json::input_format_t::json,
                                   /*strict=*/true, /*ignore_comments=*/false);
  } catch (const std::exception& ex) {
    // The event interface reports errors through parse_error; this is only a
    // last guard (memory exhaustion and the like) so callers never see a throw.
    if (error) *error = ex.what();
    return std::nullopt;
  }
  if (!ok) {
    if (error) *error = builder.error().empty() ? "invalid JSON" : builder.error();
    return std::nullopt;
  }
  return builder.TakeRoot();
}

}  // namespace rj
