#pragma once
// Percent-encoding of a value for a URL's query.

#include <string>
#include <string_view>

namespace rj {

/// `text` with every byte other than RFC 3986's unreserved characters
/// (A-Z a-z 0-9 - . _ ~) written as %XX (upper-case hex); UTF-8 is encoded
/// byte by byte. "a b&c=d" gives "a%20b%26c%3Dd".
std::string UrlEncode(std::string_view text);

}  // namespace rj
