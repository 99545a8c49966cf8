// The host's value arrays of one solver step, as CalCompo hands them to
// the family's step evaluation.
#pragma once

#include <cstdint>

#include "records/host_array.h"

namespace dovrel::kit {

// All indexed by the value index, each entry through the index check.
struct StepArrays {
    double **currents;
    double **saved_voltages;
    double **voltages;
    double **previous_voltages;
    double **settings;
    int32_t index;

    double voltage() const { return records::load_entry(voltages, index); }
};

// The element's current at this step; `high_resistance` when the analysis
// settings replace the part by a very high resistance.
struct StepCurrent {
    double value;
    bool high_resistance;
};

} // namespace dovrel::kit
