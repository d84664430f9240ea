#include "platform/net/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/json_writer.h"

namespace {

using rj::JsonKind;
using rj::JsonValue;
using rj::ParseJson;

JsonValue MustParse(const std::string& text) {
  std::string error;
  std::optional<JsonValue> v = ParseJson(text, &error);
  EXPECT_TRUE(v.has_value()) << text << ": " << error;
  return v.value_or(JsonValue());
}

TEST(JsonReaderTest, MembersKeepDocumentOrderAndDuplicates) {
  JsonValue doc = MustParse(R"({"res":{"s_id":"123","zeta":1,"alpha":2,"zeta":3,"mid":{"b":0,"a":0}}})");
  const JsonValue* res = doc.Find("res");
  ASSERT_NE(res, nullptr);
  std::vector<std::string> names;
  for (const auto& [name, value] : res->Members()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"s_id", "zeta", "alpha", "zeta", "mid"}));
  EXPECT_EQ(res->Members()[1].second.NumberText(), "1");
  // Find takes the last of duplicates; names compare exactly.
  EXPECT_EQ(res->Find("zeta")->Int64Value(), 3);
  EXPECT_EQ(res->Find("ZETA"), nullptr);
  EXPECT_EQ(res->Find("mid")->Members()[0].first, "b");
  EXPECT_EQ(doc.Find("missing"), nullptr);
  EXPECT_EQ(res->Find("s_id")->Find("x"), nullptr);  // Find on a non-object
}

// Every number keeps its text wherever it stands: at the end of the input, before
// a delimiter, after a minus or whitespace. The integer reading follows the text.
TEST(JsonReaderTest, NumbersKeepTheirTextAndReadByIt) {
  struct Case {
    const char* text;
    bool decimalPoint;
    int64_t asInt64;
    double asDouble;
  };
  const Case cases[] = {
      {"10", false, 10, 10.0},
      {"1.0", true, 0, 1.0},
      {"-0.5", true, 0, -0.5},
      {"1e5", false, 0, 1e5},  // not a plain integer, no decimal point
      {"1E+2", false, 0, 100.0},
      {"2.5e-3", true, 0, 0.0025},
      {"0", false, 0, 0.0},
      {"-0", false, 0, -0.0},
      {"-42", false, -42, -42.0},
      {"9223372036854775807", false, INT64_MAX, 9223372036854775807.0},
      {"-9223372036854775808", false, INT64_MIN, -9223372036854775808.0},
      {"12345678901234567890", false, 0, 12345678901234567890.0},  // beyond int64
      {"-12345678901234567890", false, 0, -12345678901234567890.0},
      {"123456789012345678901234567890", false, 0, 123456789012345678901234567890.0},
  };
  for (const Case& c : cases) {
    const std::string t = c.text;
    for (const std::string& doc : {t, " " + t + " ", "[" + t + "]", "[0," + t + ",1]",
                                   R"({"k":)" + t + R"(,"x":0})", R"({"k":)" + t + "}"}) {
      JsonValue root = MustParse(doc);
      const JsonValue* v = &root;
      if (root.IsArray()) v = &root.Elements()[root.Elements().size() == 1 ? 0 : 1];
      if (root.IsObject()) v = root.Find("k");
      ASSERT_TRUE(v && v->IsNumber()) << doc;
      EXPECT_EQ(v->NumberText(), t) << doc;
      EXPECT_EQ(v->HasDecimalPoint(), c.decimalPoint) << doc;
      EXPECT_EQ(v->Int64Value(), c.asInt64) << doc;
      EXPECT_DOUBLE_EQ(v->DoubleValue(), c.asDouble) << doc;
    }
  }
}

TEST(JsonReaderTest, KindsAndStringsDecodeEscapesAndUtf8) {
  JsonValue doc = MustParse(
      R"([null,true,false,"q\"b\\s\/\b\f\n\r\t","\u00e9\ud83d\ude80","été",{"k\u0041":[]}])");
  const auto& e = doc.Elements();
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[0].kind(), JsonKind::Null);
  EXPECT_TRUE(e[1].IsBool() && e[1].BoolValue());
  EXPECT_TRUE(e[2].IsBool() && !e[2].BoolValue());
  EXPECT_EQ(e[3].StringValue(), "q\"b\\s/\b\f\n\r\t");
  EXPECT_EQ(e[4].StringValue(), "\xC3\xA9\xF0\x9F\x9A\x80");  // é and a surrogate pair
  EXPECT_EQ(e[5].StringValue(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(e[6].Members()[0].first, "kA");
  EXPECT_EQ(e[6].Members()[0].second.kind(), JsonKind::Array);
  // Accessors of the wrong kind give neutral values.
  EXPECT_EQ(e[3].NumberText(), "");
  EXPECT_EQ(e[3].Int64Value(), 0);
  EXPECT_TRUE(e[0].Members().empty());
}

TEST(JsonReaderTest, BadInputIsRejectedWithAReason) {
  const std::string deep(rj::kJsonMaxDepth + 1, '[');
  const std::string cases[] = {
      "",                       // nothing
      "   ",                    // only whitespace
      "{",                      // unterminated
      "[1,]",                   // trailing comma
      R"({"a"})",               // member without a value
      "{'a':1}",                // single quotes
      "{\"a\":1}}",             // trailing brace
      "[1] x",                  // trailing garbage
      "tru",                    // truncated literal
      "NaN",                    // not JSON
      "01",                     // leading zero
      "1.",                     // no digits after the point
      ".5",                     // no digits before it
      "+1",                     // plus sign
      "-",                      // bare minus
      "1e",                     // no exponent digits
      R"("\x")",                // unknown escape
      R"("\ud83d")",            // lone surrogate
      "\"abc",                  // unterminated string
      "\"a\nb\"",               // raw control character
      "\"\xFF\"",               // invalid UTF-8
      "/* c */ 1",              // comments
      deep + std::string(rj::kJsonMaxDepth + 1, ']'),  // too deep
      std::string(100000, '['),                         // far too deep, unterminated
      std::string("[1\0]", 4),                          // NUL byte
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(ParseJson(text, &error).has_value()) << text.substr(0, 40);
    EXPECT_FALSE(error.empty()) << text.substr(0, 40);
  }
  // The deepest accepted nesting.
  std::string deepest = std::string(rj::kJsonMaxDepth, '[') + std::string(rj::kJsonMaxDepth, ']');
  EXPECT_TRUE(ParseJson(deepest).has_value());
}

TEST(JsonWriterTest, WritesTheDocumentBackAsItWasRead) {
  const std::string text =
      R"({"res":{"s_id":"045","F_GRAVITY":60,"F_DRAG":0.150,"x":1e5,"x":-0,"big":12345678901234567890,)"
      R"("s":"q\"\\\n\u0001é","a":[true,false,null,[],{}]}})";
  JsonValue doc = MustParse(text);
  std::string written = rj::ToJsonText(doc);
  EXPECT_EQ(written, text);
  EXPECT_EQ(rj::ToJsonText(MustParse(written)), written);
}

}  // namespace
