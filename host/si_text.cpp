/*
 * Turns a number into short text with an SI prefix, or a time into seconds, minutes or hours.
 * si_text() picks the power with si_power(), scales and prints the value, and looks up the prefix.
 */
#include "si_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {

int si_power(double value)
{
    if (value == 0 || !std::isfinite(value)) return 0;
    // Floor, not truncation, keeps small values right: 4.7e-5 has a logarithm of -4.33, a third of
    // which floors to -2, so the power is -6 and the number 47.
    const int power = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3)) * 3;
    return std::clamp(power, -15, 12);
}

std::string_view si_prefix(int power)
{
    static constexpr std::string_view prefixes[] = {"f", "p", "n", "µ", "m",
                                                    "",  "k", "M", "G", "T"};
    return prefixes[(std::clamp(power, -15, 12) + 15) / 3];
}

std::string si_text(double value, std::string_view unit, int significant)
{
    char number[40];
    // The negated range test also catches NaN, which fails both comparisons.
    if (value != 0 && !(std::fabs(value) >= 1e-15 && std::fabs(value) < 1e15)) {
        // Beyond the prefixes: a plain exponent.
        std::snprintf(number, sizeof number, "%.*g", significant, value);
        return std::string(number) + " " + std::string(unit);
    }
    int power = si_power(value);
    std::snprintf(number, sizeof number, "%.*g", significant, value / std::pow(10.0, power));
    // Rounding may reach the next prefix: 999.96 µ is 1 m.
    if (std::fabs(std::atof(number)) >= 1000 && power < 12) {
        power += 3;
        std::snprintf(number, sizeof number, "%.*g", significant, value / std::pow(10.0, power));
    }
    return std::string(number) + " " + std::string(si_prefix(power)) + std::string(unit);
}

std::string time_text(double seconds, int significant)
{
    // Negated so that NaN stays with si_text().
    if (!(std::fabs(seconds) > longest_in_seconds)) return si_text(seconds, "s", significant);
    char number[40];
    const bool minutes = std::fabs(seconds) <= longest_in_minutes;
    std::snprintf(number, sizeof number, "%.*g", significant, seconds / (minutes ? 60 : 3600));
    return std::string(number) + (minutes ? " min" : " h");
}

} // namespace host
