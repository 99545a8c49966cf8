// The .meas results of a run, worked out as the samples come, in constant
// memory: the interpolated time of the n-th crossing of a level (WHEN),
// the interpolated value at a time (FIND ... AT), and the maximum,
// minimum and time average (trapezoidal) within a window.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/circuit.h"

namespace circuit {

class Measurements {
public:
    explicit Measurements(const std::vector<Measurement> &measurements);
    void add(double time, std::span<const double> probes);

    struct Result {
        std::string name;
        std::optional<double> value; // none: the run never met the condition
        std::string unit;            // "s" for WHEN, else the trace's
    };
    std::vector<Result> results() const;

private:
    struct State {
        bool started = false;
        double time = 0, value = 0; // the previous sample in the window
        int crossings = 0;
        std::optional<double> found;
        double integral = 0, first_time = 0;
    };
    const std::vector<Measurement> &measurements_;
    std::vector<State> states_;
};

} // namespace circuit
