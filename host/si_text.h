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

// A time as an engineer reads it: in seconds with a prefix ("7.285 ms")
// up to five minutes, then in minutes ("83.33 min") up to five hours,
// then in hours ("13.89 h"); never in kiloseconds.
std::string time_text(double seconds, int significant = 4);
constexpr double longest_in_seconds = 300, longest_in_minutes = 5 * 3600;

} // namespace host
