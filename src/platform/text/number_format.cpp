#include "platform/text/number_format.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/text/culture.h"

namespace rj {
namespace {

using icu::number::LocalizedNumberFormatter;

// Languages ICU carries number data for. A tag ICU cannot place ("xx-YY") would
// otherwise silently take the root locale's conventions.
const std::set<std::string>& KnownLanguages() {
  static const std::set<std::string> languages = [] {
    std::set<std::string> found;
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) found.insert(locales[i].getLanguage());
    return found;
  }();
  return languages;
}

icu::Locale LocaleFor(const std::string& culture) {
  std::string tag = culture;
  std::replace(tag.begin(), tag.end(), '_', '-');
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0' ||
      KnownLanguages().count(locale.getLanguage()) == 0) {
    return icu::Locale("en", "US");
  }
  return locale;
}

LocalizedNumberFormatter MakeN0(const std::string& culture) {
  using namespace icu::number;
  // ICU rounds half to even unless told otherwise; the sign rule keeps -0.4
  // from showing as "-0". Grouping is on from four digits in every culture:
  // the locale data's minimum-grouping rule (es, pt-PT and pl leave "1234"
  // ungrouped) is not part of this format.
  return NumberFormatter::with()
      .precision(Precision::integer())
      .grouping(UNUM_GROUPING_ON_ALIGNED)
      .sign(UNUM_SIGN_NEGATIVE)
      .locale(LocaleFor(culture));
}

const LocalizedNumberFormatter& N0For(const std::string& culture) {
  static std::mutex mutex;
  static std::unordered_map<std::string, LocalizedNumberFormatter> formatters;
  std::lock_guard lock(mutex);
  auto it = formatters.find(culture);
  if (it == formatters.end()) it = formatters.emplace(culture, MakeN0(culture)).first;
  // Map nodes never move and are never erased: the reference stays valid.
  return it->second;
}

}  // namespace

std::string FormatN0(double value, const std::string& culture) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString formatted = N0For(culture).formatDouble(value, status).toString(status);
  std::string text;
  if (U_FAILURE(status)) return text;
  formatted.toUTF8String(text);
  return text;
}

std::string FormatN0(double value) { return FormatN0(value, CurrentCulture()); }

}  // namespace rj
