/*
 * Joins items into a value list, passes a list through the module for correction, and writes items
 * into a component record's fixed-size text slots.
 */
#include "console.h"
#include "value_list.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::u16string join_items(const std::vector<std::u16string> &items)
{
    std::u16string list;
    // An empty item still writes its ";", so later items keep their positions: "a", "", "b" gives
    // "a;;b;".
    for (const auto &item : items) list += item + u";";
    return list;
}

std::u16string check_value_list(Host &host, int32_t variant, std::u16string_view list)
{
    // The extra unit keeps a terminator behind a list cut to the full capacity.
    std::vector<char16_t> buffer(value_list_capacity + 1, u'\0');
    list.copy(buffer.data(), std::min<size_t>(list.size(), value_list_capacity));
    host.module.CtlValCompo(buffer.data(), value_list_capacity, variant, host.language);
    return buffer.data();
}

void store_items(dovrel_component &component, const std::vector<std::u16string> &items)
{
    for (size_t k = 0; k < items.size() && k < DOVREL_PARAM_SLOTS; ++k) {
        if (items[k].size() > DOVREL_PARAM_SLOT_UNITS)
            print_to(stderr, "value \"%s\" cut to %d characters\n", utf8(items[k]).c_str(),
                         DOVREL_PARAM_SLOT_UNITS);
        // Clearing the whole slot first leaves nothing of a longer earlier text behind a shorter
        // item.
        std::fill(std::begin(component.ParamTexts[k]), std::end(component.ParamTexts[k]), 0);
        items[k].copy(reinterpret_cast<char16_t *>(component.ParamTexts[k]),
                      std::min<size_t>(items[k].size(), DOVREL_PARAM_SLOT_UNITS));
    }
}

} // namespace host
