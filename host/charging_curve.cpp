/*
 * Predicts the RC charging of a capacitor in closed form, without running a step, and puts a
 * destruction into words. limit_crossing does the main work and destruction_step builds on it,
 * while the other functions stand alone; none keeps state.
 */
#include "charging_curve.h"

#include <cmath>

namespace host {

std::optional<Crossing> limit_crossing(double source, double rc, double max_voltage, double h)
{
    const double magnitude = std::fabs(source);
    if (!(max_voltage > 0) || !(magnitude > max_voltage)) return std::nullopt;
    const double remaining = 1.0 - max_voltage / magnitude;
    const double analytic = -rc * std::log(remaining);
    // Backward Euler: V_n = Vs (1 - q^n) with q = 1 / (1 + h/RC); the
    // first n with q^n < 1 - Vmax/|Vs|.
    const double steps_exact = std::log(remaining) / -std::log1p(h / rc);
    // Floor plus one, not ceil, because the limit must be exceeded, not just met: 10 V, a limit of
    // 5 V and h = RC give exactly 1, where V is still 5, so the answer is step 2.
    const auto step = static_cast<int64_t>(std::floor(steps_exact)) + 1;
    return Crossing{analytic, step, static_cast<double>(step) * h};
}

double step_lag(double rc, double h)
{
    const double ratio = h / rc;
    return ratio / std::log1p(ratio) - 1.0;
}

std::optional<int64_t> destruction_step(double source, double rc, double max_voltage, double h)
{
    if (source < 0) return 1;
    if (const auto crossing = limit_crossing(source, rc, max_voltage, h)) return crossing->step;
    return std::nullopt;
}

std::string destruction_cause(double voltage, double max_voltage)
{
    const bool over = max_voltage > 0 && std::fabs(voltage) > max_voltage;
    const bool reversed = voltage < 0;
    if (over && reversed) return "over-voltage and reverse polarity";
    if (reversed) return "reverse polarity";
    return "over-voltage";
}

double rounded_up(double value, int digits)
{
    if (!(value > 0) || !std::isfinite(value)) return value;
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - (digits - 1));
    // The factor stops rounding noise from lifting a value that already fits. 0.01234 at 3 digits
    // has the unit 0.0001 and gives 0.0124.
    return std::ceil(value / unit * (1 - 1e-12)) * unit;
}

} // namespace host
