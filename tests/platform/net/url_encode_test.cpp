#include "platform/net/url_encode.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncodeTest, KeepsUnreservedCharactersAndEscapesEverythingElse) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d", "a%20b%26c%3Dd"},
      {"+/?#%", "%2B%2F%3F%23%25"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // "été": each UTF-8 byte
      {"\xF0\x9F\x9A\x80", "%F0%9F%9A%80"},    // a 4-byte character
  };
  for (const Case& c : cases) EXPECT_EQ(rj::UrlEncode(c.in), c.out) << c.in;
  // A NUL byte inside the text is data like any other.
  EXPECT_EQ(rj::UrlEncode(std::string_view("a\0b", 3)), "a%00b");
}

}  // namespace
