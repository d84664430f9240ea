#pragma once
// One loaded language: its number, display name and texts, read from one
// language file. A language file is an XML document whose root element
// "Language" carries the attributes "ID" (the language number) and "LANG"
// (the display name); each child element of the root is one text, keyed by
// its "key" attribute, whose translation is the element's whole text content.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One text of a language: its key and its translation.
struct TextKeyValue {
  std::string key;
  std::string value;
};

/// The texts of one language, in file order.
struct Language {
  /// Display name, from the "LANG" attribute.
  std::string languageString;
  /// Language number (0 English, 1 Portuguese, ...), from the "ID" attribute.
  int32_t languageID = 0;
  /// The texts in file order; the first of two equal keys wins at lookup.
  std::vector<TextKeyValue> textKeyValueList;

  /// Parses one language file's text into `out`. On failure returns false,
  /// leaves `out` untouched and puts the reason into `error`: text that is not
  /// well-formed XML, a root element other than "Language", a missing or
  /// non-numeric "ID", or a text element without a "key". A missing "LANG"
  /// only leaves the display name empty: nothing but menus shows it.
  static bool Parse(std::string_view xmlText, Language& out, std::string& error);
};
