// CalOpera: the operating values of one solver element. The record is
// reset first, field by field, so that the host's bytes between the
// fields stay as they are; the family then fills what its element has
// (nothing, for a family without the hook).
#include <cstdint>
#include <optional>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "records/host_array.h"
#include "records/records.h"
#include "step/family_hooks.h"
#include "step/last_currents.h"

namespace {

using namespace dovrel;

void reset(dovrel_op_values *record)
{
    for (size_t slot = 0; slot < records::op_values::slots; ++slot)
        records::op_values::set_value(record, slot, 0.0);
    records::op_values::set_aux_word(record, 0);
    records::op_values::set_aux_value_a(record, 0);
    records::op_values::set_aux_value_b(record, 0);
    records::op_values::set_aux_long_a(record, -1);
    records::op_values::set_aux_long_b(record, -1);
}

} // namespace

extern "C" DOVREL_API uint8_t DOVREL_CALL CalOpera(uint64_t /*unused1*/, dovrel_element **elements,
                                                   uint64_t /*unused3*/, uint64_t /*unused4*/,
                                                   uint16_t language, uint64_t /*unused6*/,
                                                   int32_t element_index, uint64_t /*unused8*/,
                                                   dovrel_op_values *record)
{
    return guarded([&]() -> uint8_t {
        ModuleLock lock;
        state::set_language(language);
        reset(record);
        const dovrel_element *element = records::checked_element(elements, element_index);
        std::optional<double> last;
        if (kit::family.remembers_current) last = simulation::last_current(element);
        kit::operating_values_of(kit::family,
                                 {element, record, last.has_value(), last.value_or(0.0)});
        return 0;
    });
}
