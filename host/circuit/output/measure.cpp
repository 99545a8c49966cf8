/*
 * Works out each measurement from a stream of samples, keeping one State per Measurement at the
 * same index. add must be called in order of rising time, since crossings, interpolation and the
 * integral all use the previous sample held in the State. results turns the states into values and
 * changes nothing.
 */
#include "measure.h"

#include <cmath>

namespace circuit {

// Only a reference to the measurements is kept, so the caller's vector must outlive this object
// and keep its size.
Measurements::Measurements(const std::vector<Measurement> &measurements)
    : measurements_(measurements), states_(measurements.size())
{
}

void Measurements::add(double time, std::span<const double> probes)
{
    for (size_t k = 0; k < measurements_.size(); ++k) {
        const Measurement &m = measurements_[k];
        State &s = states_[k];
        const double value = probes[m.probe];
        if ((m.from && time < *m.from) || (m.to && time > *m.to)) {
            // Outside the window; FIND still needs the sample before AT.
            if (m.kind == Measure::Kind::find_at) {
                s.started = true;
                s.time = time;
                s.value = value;
            }
            continue;
        }
        switch (m.kind) {
        case Measure::Kind::when:
            if (s.started && !s.found) {
                // One side is strict, so a sample exactly on the level counts once: with level 5,
                // samples 4, 5, 6 rise only at 4 to 5. It also keeps value - s.value below from
                // being zero.
                const bool rising = s.value < m.level && value >= m.level;
                const bool falling = s.value > m.level && value <= m.level;
                const bool counted = m.edge == Measure::Edge::rise   ? rising
                                     : m.edge == Measure::Edge::fall ? falling
                                                                     : rising || falling;
                if (counted && ++s.crossings == m.occurrence)
                    s.found = s.time + (m.level - s.value) / (value - s.value) * (time - s.time);
            }
            break;
        case Measure::Kind::find_at:
            // A time within rounding of a sample's is that sample's: AT=TSTOP
            // finds the last one, whose time n h may come out a little short.
            if (!s.found && time >= m.at * (1 - 1e-12)) {
                // Without an earlier sample there is nothing to interpolate from, so the sample's
                // own value is taken. Otherwise, samples 0 at time 1 and 4 at time 2 give 2 for AT
                // 1.5.
                if (!s.started || time <= m.at)
                    s.found = value;
                else
                    s.found = s.value + (value - s.value) * (m.at - s.time) / (time - s.time);
            }
            break;
        case Measure::Kind::maximum:
            if (!s.found || value > *s.found) s.found = value;
            break;
        case Measure::Kind::minimum:
            if (!s.found || value < *s.found) s.found = value;
            break;
        case Measure::Kind::average:
            // The first sample in the window only opens the integral; each later one adds a
            // trapezoid, which allows for uneven steps.
            if (!s.started)
                s.first_time = time;
            else
                s.integral += (value + s.value) / 2 * (time - s.time);
            break;
        }
        s.started = true;
        s.time = time;
        s.value = value;
    }
}

std::vector<Measurements::Result> Measurements::results() const
{
    std::vector<Result> results;
    for (size_t k = 0; k < measurements_.size(); ++k) {
        const Measurement &m = measurements_[k];
        const State &s = states_[k];
        std::optional<double> value = s.found;
        // A single sample spans no time, so its value stands for the average instead of dividing
        // by zero.
        if (m.kind == Measure::Kind::average && s.started)
            value = s.time > s.first_time ? s.integral / (s.time - s.first_time) : s.value;
        results.push_back({m.name, value, m.kind == Measure::Kind::when ? "s" : ""});
    }
    return results;
}

} // namespace circuit
