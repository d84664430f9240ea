#pragma once
// Applies a configuration answer to the dynamic variables.

#include <string>
#include <string_view>

namespace KRSDK {

class JSONUtils {
 public:
  /// Reads an answer {"res": {...}}: "s_id" gives the group id, every other
  /// member is the new value of the dynamic variable of that name, upper-cased,
  /// in the registry its kind of value selects (text, true/false, a number with
  /// a decimal point as double, any other number as 64-bit integer). Members
  /// are applied in document order. Returns the group id, "000" when the answer
  /// has none; a malformed answer is logged and stops the pass, keeping what was
  /// applied before.
  static std::string ExtractIDAndUpdateDynamicVariables(std::string_view json);
};

}  // namespace KRSDK
