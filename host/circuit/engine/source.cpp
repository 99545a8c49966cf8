// The sources' values over time, as the classic simulators define them.
#include <cmath>
#include <numbers>

#include "circuit.h"

namespace circuit {

double Source::at(double t) const
{
    const std::vector<double> &v = values;
    switch (shape) {
    case Waveform::Shape::dc: return v[0];
    case Waveform::Shape::pulse: {
        // v1 v2 td tr tf pw per: v1 until td, a rise over tr, v2 for pw, a
        // fall over tf, v1 until the period ends.
        const double v1 = v[0], v2 = v[1], delay = v[2], rise = v[3], fall = v[4],
                     width = v[5], period = v[6];
        if (t < delay) return v1;
        double local = t - delay;
        if (period > 0) local = std::fmod(local, period);
        if (local < rise) return v1 + (v2 - v1) * local / rise;
        if (local < rise + width) return v2;
        if (local < rise + width + fall) return v2 + (v1 - v2) * (local - rise - width) / fall;
        return v1;
    }
    case Waveform::Shape::sine: {
        // vo va freq td theta: vo until td, then a sine damped by theta.
        const double offset = v[0], amplitude = v[1], frequency = v[2], delay = v[3],
                     damping = v[4];
        if (t < delay) return offset;
        const double local = t - delay;
        return offset + amplitude * std::exp(-local * damping) *
                            std::sin(2 * std::numbers::pi * frequency * local);
    }
    case Waveform::Shape::piecewise: {
        // Straight lines between the points; the first value before the
        // first point and the last after the last.
        if (t <= v[0]) return v[1];
        for (size_t i = 2; i < v.size(); i += 2)
            if (t <= v[i]) {
                const double span = v[i] - v[i - 2];
                return span <= 0 ? v[i + 1]
                                 : v[i - 1] + (v[i + 1] - v[i - 1]) * (t - v[i - 2]) / span;
            }
        return v.back();
    }
    }
    return 0;
}

int64_t Circuit::steps() const
{
    // A step count within rounding of a whole number is that number: .tran
    // 1u 1m is 1000 steps.
    return static_cast<int64_t>(std::ceil(stop / step * (1 - 1e-12)));
}

} // namespace circuit
