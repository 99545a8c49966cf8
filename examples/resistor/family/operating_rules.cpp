// The operating values of a resistor's element: the resistance in slot 1
// and the power rating in slot 2 (what Resist.validate declares).
#include "records/records.h"
#include "rules.h"
#include "texts.h"

namespace resistor {

using namespace dovrel;

void operating_values(const dovrel_element *element, dovrel_op_values *record)
{
    if (records::element::kind(element) != evaluated_kind) return;
    records::op_values::set_value(record, 1, records::element::value(element, ResistanceSlot));
    records::op_values::set_value(record, 2, records::element::value(element, PowerSlot));
}

} // namespace resistor
