// Plain decimal numbers in the locale's notation: writing a value with at
// most 15 significant digits, and strict reading of a typed number. The
// decimal separator is passed in, so that these stay free of the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovrel::text {

// `value` (finite) with at most 15 significant digits, rounded, trailing
// zeros dropped and no "+" anywhere. With value = 0.d1d2... x 10^X the
// text is plain decimal ("0.0068", "0.51", "1") for X from -3 to 15, and
// otherwise the first digit, the separator and any further digits, "E" and
// the exponent without leading zeros ("4.7E-6", "1E-12").
std::u16string format_decimal(double value, char16_t separator);

// The value of a plain decimal number: optional spaces, an optional sign,
// digits with an optional fraction after `separator` (digits on at least
// one side of it), an optional exponent "E" or "e" with an optional sign
// and its digits, optional spaces, and nothing else. Nothing for any other
// text, and for a number beyond the range of a double.
std::optional<double> read_plain_decimal(std::u16string_view text, char16_t separator);

} // namespace dovrel::text
