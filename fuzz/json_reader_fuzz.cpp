// Feeds arbitrary bytes to ParseJson. Besides not crashing, whatever it
// accepts must write back as JSON that reads as the same document, and the
// number accessors must agree with the number's text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/json_reader.h"
#include "platform/net/json_writer.h"

namespace {

void Check(bool ok, const char* what, std::string_view input) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\ninput: %.*s\n", what, static_cast<int>(input.size()), input.data());
  std::abort();
}

void CheckNumbers(const rj::JsonValue& v, std::string_view input) {
  if (v.IsNumber()) {
    const std::string& t = v.NumberText();
    Check(!t.empty(), "number without text", input);
    Check(v.HasDecimalPoint() == (t.find('.') != std::string::npos), "decimal point", input);
    if (v.Int64Value() != 0) Check(std::to_string(v.Int64Value()) == t, "integer reading", input);
  }
  for (const rj::JsonValue& e : v.Elements()) CheckNumbers(e, input);
  for (const auto& m : v.Members()) CheckNumbers(m.second, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<rj::JsonValue> doc = rj::ParseJson(input, &error);
  if (!doc) {
    Check(!error.empty(), "rejection without a reason", input);
    return 0;
  }
  CheckNumbers(*doc, input);
  std::string written = rj::ToJsonText(*doc);
  std::optional<rj::JsonValue> again = rj::ParseJson(written);
  Check(again.has_value(), "written text does not read back", input);
  Check(rj::ToJsonText(*again) == written, "written text reads as another document", input);
  return 0;
}
