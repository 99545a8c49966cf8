// What the module made of a value list, item by item: the typed and the
// returned text and, where they differ, why, told from the item's
// descriptor (its name, type, unit and default): normalised, rounded, or
// the default in place of a value the module refused.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host.h"

namespace host {

struct ItemReport {
    std::string parameter; // its name in the user's language
    std::string unit;
    std::u16string typed;
    std::u16string returned;
    std::string note; // empty when the item came back as typed
    // The module put its default in place of the typed value (rather
    // than rounding or normalising it).
    bool replaced = false;
};

std::vector<ItemReport> report_items(Host &host, const hostkit::Variant &variant,
                                     const std::vector<std::u16string> &typed,
                                     const std::vector<std::u16string> &returned);

// The report as a table, each line led by `indent`; a changed item is
// marked with "*" and its note.
void print_item_report(std::FILE *stream, const std::vector<ItemReport> &items,
                       const char *indent);

// A variant's parameters as a table: name, type, default, unit.
void print_descriptor_table(const std::vector<hostkit::Parameter> &parameters, const char *indent);

} // namespace host
