#include "economy/my_tools.h"

#include "platform/text/culture.h"
#include "platform/text/number_format.h"

std::string MyTools::FormatCurrency(float currencyToFormat) {
  // The device's culture decides the separators.
  return rj::FormatN0(static_cast<double>(currencyToFormat), rj::CurrentCulture());
}
