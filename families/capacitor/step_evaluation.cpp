// CalCompo: one solver step of a polarized capacitor. The normal path
// reads, computes and writes under the lock and allocates nothing; the
// texts of a destroyed capacitor are built apart, only when a check fires.
#include <cmath>
#include <cstdint>
#include <string>

#include "dovrel/dovrel.h"
#include "frame/error_report.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "platform/check_failure.h"
#include "records/host_array.h"
#include "records/records.h"
#include "destruction_text.h"
#include "text/bounded_text.h"
#include "text/text_lookup.h"

namespace {

using namespace dovrel;

// The resistance entry of the analysis settings equal to 2.0 puts 10^15
// ohms in place of the capacitor.
constexpr int64_t settings_entry = DOVREL_SETTINGS_RESISTANCE_ENTRY;
constexpr double high_resistance_setting = 2.0;
constexpr double high_resistance = 1000000000000000.0;


// The host's value arrays of one call, all indexed by the value index.
struct StepArrays {
    double **currents;
    double **saved_voltages;
    double **voltages;
    double **previous_voltages;
    double **settings;
    int32_t index;

    double voltage() const { return records::load_entry(voltages, index); }
};

struct StepCurrent {
    double value;
    bool high_resistance;
};

// The step current: V / 10^15 at the high-resistance setting, otherwise
// (C x (V - Vp)) / h in that order, with h as it came.
inline StepCurrent evaluate(const dovrel_element *element, const StepArrays &arrays, double step_length)
{
    if (records::load_entry(arrays.settings, settings_entry) == high_resistance_setting)
        return {arrays.voltage() / high_resistance, true};
    const double voltage = arrays.voltage();
    const double previous = records::load_entry(arrays.previous_voltages, arrays.index);
    const double capacitance = records::element::value(element, records::element::Capacitance);
    return {(capacitance * (voltage - previous)) / step_length, false};
}

// Builds the message of a destroyed capacitor and appends it to the host's
// message buffer. Kept out of line so that the normal path carries none of
// its text handling.
[[gnu::noinline]] void report_destruction(dovrel_component **components, int32_t component_index,
                                          uint16_t phrase, double magnitude, char16_t *messages,
                                          int32_t capacity)
{
    const dovrel_component *component = records::checked_element(components, component_index);
    const std::u16string text = simulation::destruction_text(component, phrase, magnitude);
    if (capacity < 0) fail_range();
    text::append_within(messages, static_cast<size_t>(capacity), text);
}

// Over-voltage first (a limit of 0.0 is none; a NaN on either side never
// fires), then reverse polarity (-0.0 and NaN do not count as negative).
// Both messages show the magnitude.
void check_destruction(const dovrel_element *element, const StepArrays &arrays,
                       dovrel_component **components, int32_t component_index,
                       char16_t *messages, int32_t capacity)
{
    const double magnitude = std::fabs(arrays.voltage());
    const double limit = records::element::value(element, records::element::MaxVoltage);
    if (limit != 0.0 && magnitude > limit)
        report_destruction(components, component_index, text::DestroyedVoltage, magnitude,
                           messages, capacity);
    if (arrays.voltage() < 0.0)
        report_destruction(components, component_index, text::DestroyedPolarity, magnitude,
                           messages, capacity);
}

} // namespace

extern "C" DOVREL_API uint8_t DOVREL_CALL CalCompo(
    uint16_t mode, dovrel_component **components, dovrel_element **elements, uint16_t language,
    uint64_t /*unused5*/, int32_t element_index, double **currents, double **saved_voltages,
    double *step_result, double **voltages, int32_t value_index, double **previous_voltages,
    uint64_t /*unused13*/, uint64_t /*unused14*/, uint64_t /*unused15*/, double step_length,
    uint64_t /*unused17*/, dovrel_char *messages, int32_t message_capacity, uint64_t /*unused20*/,
    uint16_t *status, double **settings)
{
    // The step's arithmetic follows the caller's floating-point settings:
    // under a VCL host's, h = 0 raises.
    return guarded(FloatSettings::callers, [&]() -> uint8_t {
        ModuleLock lock;
        state::set_language(language);
        const dovrel_element *element = records::checked_element(elements, element_index);
        const int32_t component_index = records::element::compo_index(element);
        if (records::element::kind(element) != DOVREL_KIND_POLARIZED) {
            report_error(ErrorText::BadElementKind);
            return 1;
        }
        const StepArrays arrays{currents, saved_voltages, voltages, previous_voltages, settings,
                                value_index};

        switch (mode) {
        case DOVREL_MODE_VOLTAGE:
        case DOVREL_MODE_TRANSIENT: {
            const StepCurrent current = evaluate(element, arrays, step_length);
            *step_result = current.value;
            records::store_entry(currents, value_index, current.value);
            records::store_entry(saved_voltages, value_index, arrays.voltage());
            if (mode == DOVREL_MODE_VOLTAGE) *step_result = arrays.voltage();
            return 0;
        }
        case DOVREL_MODE_ZERO_3:
        case DOVREL_MODE_ZERO_4:
            *step_result = 0.0;
            return 0;
        case DOVREL_MODE_CHECKING: {
            const StepCurrent current = evaluate(element, arrays, step_length);
            *step_result = current.value;
            records::store_entry(currents, value_index, current.value);
            if (current.high_resistance) {
                *status = DOVREL_STATUS_HIGH_RESISTANCE;
                return 0;
            }
            check_destruction(element, arrays, components, component_index, messages,
                              message_capacity);
            *status = DOVREL_STATUS_CHECKED;
            return 0;
        }
        case DOVREL_MODE_STATUS_ONLY:
            *status = DOVREL_STATUS_HIGH_RESISTANCE;
            return 0;
        default:
            report_error(ErrorText::BadAnalysisMode);
            return 1;
        }
    });
}
