#pragma once
// The fixed number formats of the game's texts and keys.

#include <cstdint>
#include <string>

namespace rj {

/// The "D<digits>" format: decimal, zero-padded on the left to at least `digits`
/// digits, a '-' in front of negatives: FormatD(7, 3) = "007", FormatD(-7, 3) =
/// "-007", FormatD(1234, 3) = "1234". digits <= 0 pads nothing.
std::string FormatD(std::int64_t value, int digits);

/// The "N0" format in `culture` (a name such as "en-US" or "de_DE"): rounded to
/// a whole number with exact halves to the even neighbour, the culture's digit
/// grouping, no decimals; 12345.6 → "12,346" in en-US, "12.346" in de-DE,
/// "12 346" (U+202F) in fr-FR. A value that rounds to zero shows no minus sign.
/// A culture that ICU does not know is formatted as en-US. The formatter of each
/// culture is built once and kept, so a call costs about a microsecond.
std::string FormatN0(double value, const std::string& culture);
/// FormatN0 in the current culture (culture.h).
std::string FormatN0(double value);

}  // namespace rj
