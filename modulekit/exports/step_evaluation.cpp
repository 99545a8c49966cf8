// CalCompo: one solver step of the family's stepping element. The kit
// serves the analysis modes (which results, status words and error texts
// each mode gives); the family, told the mode, computes the current and
// tells the destructions. The normal path reads, computes and writes under the lock
// and allocates nothing; the texts of a destroyed part are built apart,
// only when a check fires.
#include <cstdint>
#include <string>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/error_report.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "platform/check_failure.h"
#include "records/host_array.h"
#include "records/records.h"
#include "step/destruction_text.h"
#include "step/family_hooks.h"
#include "step/last_currents.h"
#include "step/step_arrays.h"
#include "step/step_context.h"
#include "text/bounded_text.h"

namespace {

using namespace dovrel;

// Builds the message of a destroyed part and appends it to the host's
// message buffer. Kept out of line so that the normal path carries none of
// its text handling.
[[gnu::noinline]] void report_destruction(dovrel_component **components, int32_t component_index,
                                          const kit::Destruction &destruction, char16_t *messages,
                                          int32_t capacity)
{
    const dovrel_component *component = records::checked_element(components, component_index);
    const std::u16string text = simulation::destruction_text(
        component, kit::family.destroyed_lead_in, destruction.phrase, destruction.magnitude);
    if (capacity < 0) fail_range();
    text::append_within(messages, static_cast<size_t>(capacity), text);
}

[[gnu::always_inline]] inline void check_destruction(const kit::StepContext &call, double current,
                       dovrel_component **components, int32_t component_index,
                       char16_t *messages, int32_t capacity)
{
    kit::Destruction found[kit::max_destructions];
    const size_t count = kit::destructions_of(kit::family, call, current, found);
    for (size_t i = 0; i < count && i < kit::max_destructions; ++i)
        report_destruction(components, component_index, found[i], messages, capacity);
}

// The step's current, kept for the operating values when the family
// reports them from it.
[[gnu::always_inline]] inline kit::StepCurrent evaluate(const kit::StepContext &call)
{
    const kit::StepCurrent current = kit::step_of(kit::family, call);
    if (kit::family.remembers_current) simulation::remember_current(call.element, current.value);
    return current;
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
        if (!kit::evaluates_elements(kit::family) ||
            records::element::kind(element) != kit::family.stepping_kind) {
            report_error(ErrorText::BadElementKind);
            return 1;
        }
        const kit::StepArrays arrays{currents, saved_voltages, voltages, previous_voltages, settings,
                                     value_index};
        const kit::StepContext call{mode, step_length, element, arrays};

        switch (mode) {
        case DOVREL_MODE_VOLTAGE:
        case DOVREL_MODE_TRANSIENT:
        case DOVREL_MODE_CHECKING:
            break;
        case DOVREL_MODE_ZERO_3:
        case DOVREL_MODE_ZERO_4:
            *step_result = 0.0;
            return 0;
        case DOVREL_MODE_STATUS_ONLY:
            *status = DOVREL_STATUS_HIGH_RESISTANCE;
            return 0;
        default:
            report_error(ErrorText::BadAnalysisMode);
            return 1;
        }

        // Modes 1, 2 and 5 evaluate the step, at one place, where the
        // family's step inlines.
        const kit::StepCurrent current = evaluate(call);
        *step_result = current.value;
        records::store_entry(currents, value_index, current.value);
        if (mode != DOVREL_MODE_CHECKING) {
            records::store_entry(saved_voltages, value_index, arrays.voltage());
            if (mode == DOVREL_MODE_VOLTAGE) *step_result = arrays.voltage();
            return 0;
        }
        if (current.high_resistance) {
            *status = DOVREL_STATUS_HIGH_RESISTANCE;
            return 0;
        }
        check_destruction(call, current.value, components, component_index, messages,
                          message_capacity);
        *status = DOVREL_STATUS_CHECKED;
        return 0;
    });
}
