#pragma once
// Small shared helpers of the economy screens.

#include <string>
#include <string_view>

struct MyTools {
  /// Number format of every cash amount: whole number with digit grouping.
  static constexpr std::string_view currencyFormatString = "N0";

  /// The amount rounded to a whole number, with the device culture's digit-group
  /// separator and no decimals (12345.6 shows as "12,346" in an English culture).
  static std::string FormatCurrency(float currencyToFormat);
};
