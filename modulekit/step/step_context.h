// What one CalCompo call asks of the family's step: the analysis mode, the
// step length, the element, the voltages and the current stored before
// the call. Every read of a host array is made when the family asks for
// it, through the index check, so that a family reads only what it uses
// and in the order it uses it.
#pragma once

#include <bit>
#include <cstdint>

#include "dovrel/dovrel.h"
#include "records/host_array.h"
#include "step/step_arrays.h"

namespace dovrel::kit {

struct StepContext {
    uint16_t mode; // DOVREL_MODE_VOLTAGE, DOVREL_MODE_TRANSIENT or DOVREL_MODE_CHECKING
    double step_length;
    const dovrel_element *element;
    const StepArrays &arrays;

    // The voltage across the part now, and at the previous step.
    double voltage() const { return arrays.voltage(); }
    double previous_voltage() const
    {
        return records::load_entry(arrays.previous_voltages, arrays.index);
    }

    // The current array's entry as it was before this call: what the
    // element's last evaluating call of this host stored (or what the
    // host put there).
    double stored_current() const { return records::load_entry(arrays.currents, arrays.index); }

    // A mode 5 call that checks a step which mode 1 or 2 has already
    // evaluated: the saved-voltage entry still holds, bit for bit, the
    // voltage that the evaluating call saved, and the stored current is
    // that call's result. An element that integrates over the step
    // returns the stored current then instead of adding the step again.
    // A mode 5 call alone (no evaluating call before it) is not one,
    // except when the saved entry happens to equal the voltage, which a
    // host that never calls mode 1 or 2 only gets at a voltage of 0.
    bool checks_evaluated_step() const
    {
        if (mode != DOVREL_MODE_CHECKING) return false;
        const double saved = records::load_entry(arrays.saved_voltages, arrays.index);
        return std::bit_cast<uint64_t>(saved) == std::bit_cast<uint64_t>(voltage());
    }
};

// What CalOpera hands the family: the element, the record (already
// reset), and the element's last current as the module's last step of it
// computed it. `has_last_current` is false when the module has not
// stepped this element since it was built, or keeps no currents (the
// family's `remembers_current` is false).
struct OperatingContext {
    const dovrel_element *element;
    dovrel_op_values *record;
    bool has_last_current;
    double last_current;
};

} // namespace dovrel::kit
