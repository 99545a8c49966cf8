/*
 * Builds component records from parameter texts, given one by one or as a single list of ";"
 * items. Every record starts with all its bytes set to the fill value, and what no later step sets
 * keeps that value.
 */
#include "hostkit/component_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "hostkit/value_list.h"

namespace hostkit {

namespace {
template <class Text>
void put_slots(dovrel_component &record, const std::vector<Text> &slots)
{
    for (size_t k = 0; k < slots.size() && k < DOVREL_PARAM_SLOTS; ++k) {
        std::memset(record.ParamTexts[k], 0, sizeof record.ParamTexts[k]);
        // Longer texts are cut at DOVREL_PARAM_SLOT_UNITS units; after shorter ones the zeros just
        // written remain.
        std::copy_n(slots[k].begin(), std::min<size_t>(slots[k].size(), DOVREL_PARAM_SLOT_UNITS),
                    record.ParamTexts[k]);
    }
}
} // namespace

dovrel_component make_component(uint16_t variant, const std::vector<std::u16string_view> &slots,
                                uint8_t fill)
{
    dovrel_component record;
    std::memset(&record, fill, sizeof record);
    record.CompoVariant = variant;
    put_slots(record, slots);
    return record;
}

dovrel_component component_of(uint16_t variant, std::u16string_view list, uint8_t fill)
{
    dovrel_component record = make_component(variant, {}, fill);
    // Clears the slots the list has no item for as well, which make_component leaves at the fill
    // byte.
    std::memset(record.ParamTexts, 0, sizeof record.ParamTexts);
    put_slots(record, list_items(list));
    return record;
}

} // namespace hostkit
