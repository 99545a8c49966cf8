// Quantities as an engineer writes them: a number, a space, an SI prefix
// and the unit ("10 µF", "1 kΩ", "63.5 V", "7.285 ms").
#pragma once

#include <string>
#include <string_view>

namespace host {

// The power of ten, a multiple of three from -15 to 12, whose prefix
// suits `value` (the number before it then lies from 1 to below 1000).
int si_power(double value);

// The prefix of such a power: "f", "p", "n", "µ", "m", "", "k", "M", "G", "T".
std::string_view si_prefix(int power);

// `value` in `unit` with at most `significant` digits, trailing zeros
// dropped.
std::string si_text(double value, std::string_view unit, int significant = 4);

} // namespace host
