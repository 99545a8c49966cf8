// Rounding to the nearest integer with an exact half going to the even
// neighbour, whatever rounding mode the host has left in the
// floating-point unit. x - floor(x) is exact for every finite double; a
// NaN comes back as a NaN and an infinity unchanged.
#pragma once

#include <cmath>

namespace dovrel::catalogue {

inline double round_half_even(double x) noexcept
{
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5) return below + 1;
    if (fraction < 0.5) return below;
    if (std::isnan(fraction)) return std::isnan(x) ? x : below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

} // namespace dovrel::catalogue
