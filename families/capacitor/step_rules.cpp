// A polarized capacitor's solver step: its current and the destructions
// that a checking step finds.
#include <cmath>

#include "records/host_array.h"
#include "records/records.h"
#include "rules.h"
#include "texts.h"

namespace dovrel::capacitor {
namespace {

// The resistance entry of the analysis settings equal to 2.0 puts 10^15
// ohms in place of the capacitor.
constexpr int64_t settings_entry = DOVREL_SETTINGS_RESISTANCE_ENTRY;
constexpr double high_resistance_setting = 2.0;
constexpr double high_resistance = 1000000000000000.0;

} // namespace

// V / 10^15 at the high-resistance setting, otherwise (C x (V - Vp)) / h
// in that order, with h as it came.
kit::StepCurrent step_current(const dovrel_element *element, const kit::StepArrays &arrays,
                              double step_length)
{
    if (records::load_entry(arrays.settings, settings_entry) == high_resistance_setting)
        return {arrays.voltage() / high_resistance, true};
    const double voltage = arrays.voltage();
    const double previous = records::load_entry(arrays.previous_voltages, arrays.index);
    const double capacitance = records::element::value(element, CapacitanceSlot);
    return {(capacitance * (voltage - previous)) / step_length, false};
}

// Over-voltage first (a limit of 0.0 is none; a NaN on either side never
// fires), then reverse polarity (-0.0 and NaN do not count as negative).
// Both messages show the magnitude.
size_t destructions(const dovrel_element *element, const kit::StepArrays &arrays,
                    kit::Destruction (&found)[kit::max_destructions])
{
    size_t count = 0;
    const double magnitude = std::fabs(arrays.voltage());
    const double limit = records::element::value(element, MaxVoltageSlot);
    if (limit != 0.0 && magnitude > limit) found[count++] = {DestroyedVoltage, magnitude};
    if (arrays.voltage() < 0.0) found[count++] = {DestroyedPolarity, magnitude};
    return count;
}

} // namespace dovrel::capacitor
