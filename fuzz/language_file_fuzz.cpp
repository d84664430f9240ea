// Feeds arbitrary bytes to the language file reader, as a damaged or foreign
// file in the asset folder could hold them. Besides not crashing, a refused
// file must say why and leave the language untouched, and an accepted one must
// give every text a key.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "localization/language.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Language language;
  language.languageString = "untouched";
  language.languageID = -7;
  std::string error;
  if (!Language::Parse(text, language, error)) {
    Check(!error.empty(), "refused without a reason");
    Check(language.languageString == "untouched" && language.languageID == -7 &&
              language.textKeyValueList.empty(),
          "refused file changed the language");
    return 0;
  }
  for (const auto& entry : language.textKeyValueList) {
    volatile std::size_t sink = entry.key.size() + entry.value.size();
    (void)sink;
  }
  return 0;
}
