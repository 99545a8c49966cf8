// What one run of a netlist leaves for the outputs: its outcome, the
// destructions the module reported, the .meas results, the thinned rows
// of a sweep's CSV and the bounded curves of the plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transient.h"
#include "measure.h"
#include "svg_plot.h"

namespace circuit {

struct RunResult {
    size_t index = 0;  // in the netlist's sweep, from 0
    std::string label; // "c=1.2u"; empty without a sweep
    double step = 0;
    Outcome outcome;
    std::string error; // the run failed: why
    std::vector<Destruction> destructions;
    std::vector<Measurements::Result> measurements;
    std::vector<double> rows;       // time and the outputs, row after row (sweeps only)
    std::vector<host::CurveTrace> curves; // one per output
    double last_time = 0;
    std::vector<double> last; // the outputs at the last step
};

} // namespace circuit
