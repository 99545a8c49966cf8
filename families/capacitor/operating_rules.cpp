// The operating values of a capacitor's element: only a polarized
// capacitor's reports its capacitance.
#include "records/records.h"
#include "rules.h"
#include "texts.h"

namespace dovrel::capacitor {
namespace {

constexpr size_t capacitance_value = 1;

} // namespace

void operating_values(const kit::OperatingContext &call)
{
    if (records::element::kind(call.element) == DOVREL_KIND_POLARIZED)
        records::op_values::set_value(call.record, capacitance_value,
                                      records::element::value(call.element, CapacitanceSlot));
}

} // namespace dovrel::capacitor
