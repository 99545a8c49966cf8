// A polarized capacitor's solver step: its current and the destructions
// that a checking step finds. In a header that the family table
// includes, so that CalCompo is compiled with them. Both always inline
// there: then the step's context never leaves CalCompo's registers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "records/host_array.h"
#include "records/records.h"
#include "step/step_context.h"
#include "texts.h"

namespace dovrel::capacitor {
namespace step_rules {

// The resistance entry of the analysis settings equal to 2.0 puts 10^15
// ohms in place of the capacitor.
constexpr int64_t settings_entry = DOVREL_SETTINGS_RESISTANCE_ENTRY;
constexpr double high_resistance_setting = 2.0;
constexpr double high_resistance = 1000000000000000.0;

} // namespace step_rules

// V / 10^15 at the high-resistance setting, otherwise (C x (V - Vp)) / h
// in that order, with h as it came. A capacitor keeps no current of its
// own: every call, checking or not, computes it afresh from the voltages.
[[gnu::always_inline]] inline kit::StepCurrent step_current(const kit::StepContext &call)
{
    using namespace step_rules;
    if (records::load_entry(call.arrays.settings, settings_entry) == high_resistance_setting)
        return {call.voltage() / high_resistance, true};
    const double voltage = call.voltage();
    const double previous = call.previous_voltage();
    const double capacitance = records::element::value(call.element, CapacitanceSlot);
    return {(capacitance * (voltage - previous)) / call.step_length, false};
}

// Over-voltage first (a limit of 0.0 is none; a NaN on either side never
// fires), then reverse polarity (-0.0 and NaN do not count as negative).
// Both messages show the magnitude.
[[gnu::always_inline]] inline size_t destructions(const kit::StepContext &call, double /*current*/,
                           kit::Destruction (&found)[kit::max_destructions])
{
    size_t count = 0;
    const double magnitude = std::fabs(call.voltage());
    const double limit = records::element::value(call.element, MaxVoltageSlot);
    if (limit != 0.0 && magnitude > limit) found[count++] = {DestroyedVoltage, magnitude};
    if (call.voltage() < 0.0) found[count++] = {DestroyedPolarity, magnitude};
    return count;
}

} // namespace dovrel::capacitor
