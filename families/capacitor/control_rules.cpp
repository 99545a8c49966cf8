// The control that goes with a variable capacitor (TypeCompoVisual), its
// range, its position and its unit, written into the host's control
// description record.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "frame/current_text.h"
#include "frame/error_report.h"
#include "platform/check_failure.h"
#include "records/records.h"
#include "rules.h"
#include "series/rounding.h"
#include "texts.h"

namespace dovrel::capacitor {
namespace {

constexpr size_t capacitance_slot = 0;
constexpr size_t position_slot = 3;

constexpr double control_min = 1e-12;
constexpr uint32_t control_colour = 0x00FFFFFF;
constexpr uint16_t control_code = 3;
constexpr size_t unit_characters = DOVREL_CONTROL_UNIT_UNITS - 1;

// A position above this describes a control (result 3).
constexpr double position_threshold = 1e-12;
constexpr uint8_t described = 3;
constexpr uint8_t not_described = 0;

// The scratch buffer for a slot's text on its way to the conversion
// library.
constexpr size_t scratch_units = 5000;

// Whether a value is a NaN or an infinity, told from its bits alone: no
// floating-point operation, so nothing that a host's unmasked invalid
// operation could trap.
bool is_nan_or_infinity(double value) noexcept
{
    constexpr uint64_t exponent_bits = 0x7FF0000000000000u;
    return (std::bit_cast<uint64_t>(value) & exponent_bits) == exponent_bits;
}

// The position as the record holds it: a range failure for a NaN, an
// infinity or a rounded value outside 32 bits.
int32_t position_of(double value)
{
    if (is_nan_or_infinity(value)) fail_range();
    const double rounded = catalogue::round_half_even(value);
    if (!(rounded >= static_cast<double>(INT32_MIN) && rounded <= static_cast<double>(INT32_MAX)))
        fail_range();
    return static_cast<int32_t>(rounded);
}

// The unit text, at most 30 characters and its zero; the units behind the
// zero keep what the host put there.
void write_unit(dovrel_control *control, std::u16string_view unit)
{
    const size_t length = std::min(unit.size(), unit_characters);
    for (size_t i = 0; i < length; ++i) records::control::set_unit_unit(control, i, unit[i]);
    records::control::set_unit_unit(control, length, u'\0');
}

} // namespace

uint8_t describe_control(const dovrel_component *component, dovrel_control *control)
{
    if (records::component::variant(component) != DOVREL_VARIANT_VARIABLE) return not_described;

    const conversion::StrVixToFloat to_float;
    if (!to_float) {
        report_error(ErrorText::VisualNoStrVixToFloat);
        return not_described;
    }
    records::control::set_colour(control, control_colour);

    const std::unique_ptr<char16_t[]> scratch(new char16_t[scratch_units]);
    static_assert(scratch_units >= records::component::param_text_buffer_units);

    records::component::copy_param_text(component, capacitance_slot, scratch.get());
    records::control::set_max(control, to_float(scratch.get()));

    records::component::copy_param_text(component, position_slot, scratch.get());
    const double position = to_float(scratch.get());
    records::control::set_position(control, position_of(position));

    records::control::set_min(control, control_min);
    records::control::set_aux(control, 0);
    records::control::set_code(control, control_code);
    write_unit(control, current_text(ControlUnit));
    records::control::set_flag_a(control, 1);
    records::control::set_flag_b(control, 0);

    // The unrounded position decides: 0.4 % still describes a control.
    return position > position_threshold ? described : not_described;
}

} // namespace dovrel::capacitor
