// Value lists as a host builds them: from the descriptors' defaults, and
// checked by the module.
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "hostkit/value_list.h"

namespace host {

constexpr int32_t value_list_capacity = 300;

// One parameter descriptor of GetValCompo: name, type letters with the
// default value, unit.
struct Descriptor {
    std::u16string name;
    std::u16string type;     // "ft" a number, "st" a name
    std::u16string fallback; // the default value
    std::u16string unit;
};
std::vector<Descriptor> descriptors_of(Host &host, int32_t variant);

// The default values of a variant's descriptors, in parameter order.
std::vector<std::u16string> descriptor_defaults(Host &host, int32_t variant);

// The names of the family and of its variants, from the catalogue text.
struct Catalogue {
    std::u16string family;
    std::vector<std::u16string> variants;
};
Catalogue catalogue_of(Host &host);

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
