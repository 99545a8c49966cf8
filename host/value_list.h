// Value lists as a host builds them: from the descriptors' defaults, and
// checked by the module.
#pragma once

#include <string>
#include <vector>

#include "host.h"

namespace host {

constexpr int32_t value_list_capacity = 300;

// The default values of a variant's descriptors (the text after the type
// letters of each descriptor's second field), in parameter order.
std::vector<std::u16string> descriptor_defaults(Host &host, int32_t variant);

// "a;b;c;" from the items.
std::u16string join_items(const std::vector<std::u16string> &items);

// The items of a value list: each text before a ";".
std::vector<std::u16string> items_of(std::u16string_view list);

// The list as CtlValCompo leaves it.
std::u16string check_value_list(Host &host, int32_t variant, std::u16string_view list);

// Puts the items into the component record's parameter slots (at most 16
// units each; a longer item is cut and a warning printed).
void store_items(dovrel_component &component, const std::vector<std::u16string> &items);

} // namespace host
