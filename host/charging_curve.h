// What the host knows of the RC charging curve before a run: when it
// crosses the voltage limit, exactly and as the backward-Euler steps reach
// it, how far a coarse step shifts the timing, and what a destruction was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct Crossing {
    double analytic; // s: -RC ln(1 - Vmax/|Vs|)
    int64_t step;    // the first step whose |V| exceeds Vmax
    double stepped;  // s: that step's time
};

// The crossing of |V| over `max_voltage` (0: no limit), when the source
// lies beyond the limit.
std::optional<Crossing> limit_crossing(double source, double rc, double max_voltage, double h);

// How much slower than the exact curve the stepped one rises, as a
// fraction: (h/RC) / ln(1 + h/RC) - 1.
double step_lag(double rc, double h);

// The first step at which the module reports a destruction, if any: the
// first step for a negative source, the limit's crossing otherwise.
std::optional<int64_t> destruction_step(double source, double rc, double max_voltage, double h);

// "over-voltage", "reverse polarity" or both, for a voltage that the
// module reported as destroying.
std::string destruction_cause(double voltage, double max_voltage);

// `value` rounded up at `digits` significant digits, so that a time
// written with them still reaches the value.
double rounded_up(double value, int digits);

} // namespace host
