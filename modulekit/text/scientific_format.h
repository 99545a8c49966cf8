// Numbers in the "0.00e-0" notation of a destruction message. The decimal
// separator is passed in, so that this stays free of the platform.
#pragma once

#include <string>

namespace dovrel::text {

// `value` with one digit, the separator, two digits (rounded to three
// significant digits), "e", a "-" only for a negative exponent and the
// exponent without leading zeros: 63.5 gives "6.35e1", 0.005 "5.00e-3",
// 0 "0.00e0". A negative value keeps its sign; an infinity is written
// "INF" and a NaN "NAN".
std::u16string format_scientific(double value, char16_t separator);

} // namespace dovrel::text
