// The number formats on the browser's own number formatting (Intl), which
// carries the same locale data as ICU: whole numbers with exact halves to the
// even neighbour, the culture's grouping, no minus sign on a zero.

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/text/culture.h"
#include "platform/text/number_format.h"

// clang-format off
EM_JS(char*, rj_format_n0, (double value, const char* culture), {
  var cache = Module.rjN0 || (Module.rjN0 = {});
  var tag = UTF8ToString(culture).replace(/_/g, "-");
  var f = cache[tag];
  if (!f) {
    var options = { maximumFractionDigits: 0, minimumFractionDigits: 0, roundingMode: "halfEven",
                    useGrouping: "auto", signDisplay: "negative" };
    var locale = "en-US";
    try {
      if (tag && Intl.NumberFormat.supportedLocalesOf([tag]).length > 0) locale = tag;
    } catch (e) {
      // Not a language tag: the default culture.
    }
    f = cache[tag] = new Intl.NumberFormat(locale, options);
  }
  var s = f.format(value);
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// clang-format on

namespace rj {

std::string FormatN0(double value, const std::string& culture) {
  char* p = rj_format_n0(value, culture.c_str());
  std::string text = p ? p : "";
  std::free(p);
  return text;
}

std::string FormatN0(double value) { return FormatN0(value, CurrentCulture()); }

}  // namespace rj
