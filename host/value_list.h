// Value lists as a host builds them: from the descriptors' defaults, and
// checked by the module.
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "hostkit/value_list.h"

namespace host {

constexpr int32_t value_list_capacity = 300;

// "a;b;c;" from the items.
std::u16string join_items(const std::vector<std::u16string> &items);

// The items of a value list: each text before a ";".
using hostkit::list_items;

// The list as CtlValCompo leaves it.
std::u16string check_value_list(Host &host, int32_t variant, std::u16string_view list);

// Puts the items into the component record's parameter slots (at most 16
// units each; a longer item is cut and a warning printed).
void store_items(dovrel_component &component, const std::vector<std::u16string> &items);

} // namespace host
