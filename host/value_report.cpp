/*
 * Compares a typed value list with the one the module returned, position by position, and prints
 * the outcome as aligned tables. Rows are built first, each with a note that gives the reason for
 * a difference; an empty note means the item came back unchanged, and the printer relies on that
 * to choose between "kept" and the "*" mark. Both tables measure their texts in terminal columns
 * before printing, so they go through their rows twice.
 */
#include "value_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console.h"
#include "numbers.h"

namespace host {
namespace {

// The flag is set only by by_default; changes such as rounding or emptying leave it false.
struct Note {
    std::string text;
    bool replaced = false;
};

// "10µ F", "E24": a value with its descriptor's unit.
std::string with_unit(const std::u16string &value, const hostkit::Parameter &parameter)
{
    return parameter.unit.empty() ? utf8(value) : utf8(value) + " " + utf8(parameter.unit);
}

// The value shown comes from the descriptor, not from the returned text, as in "refused: default
// 10 V".
Note by_default(const std::string &reason, const hostkit::Parameter &parameter)
{
    return {reason + ": default " + with_unit(parameter.default_value, parameter), true};
}

// Why an item of this parameter came back changed. A number is compared
// by its value (through the conversion library), a name by its text.
Note note_for(Host &host, const hostkit::Parameter &parameter, const std::u16string &typed,
              const std::u16string &returned)
{
    const bool is_default = returned == parameter.default_value;
    if (!parameter.is_number()) {
        // Tested before the empty case, so a name whose default is itself empty counts as
        // defaulted, not as emptied.
        if (is_default) return by_default("not a name the module takes", parameter);
        if (returned.empty()) return {"emptied by the module"};
        return {"changed to " + utf8(returned)};
    }
    const double value = converted(host, typed);
    // NaN compares unequal to everything, so without this test an unreadable text would pass the
    // equality below and be reported as refused or rounded.
    if (std::isnan(value)) return by_default("not a number", parameter);
    const double kept = converted(host, returned);
    // Only differing texts get here, so equal values mean that just the spelling changed. This
    // must precede the default test: if 5.0 comes back as 5 and the default is also 5, the item
    // was normalised, not refused.
    if (kept == value) return {"normalised"};
    if (is_default) return by_default("refused", parameter);
    return {"rounded to " + with_unit(returned, parameter)};
}

} // namespace

std::vector<ItemReport> report_items(Host &host, const hostkit::Variant &variant,
                                     const std::vector<std::u16string> &typed,
                                     const std::vector<std::u16string> &returned)
{
    const std::vector<hostkit::Parameter> &parameters = variant.parameters;
    std::vector<ItemReport> items;
    // Running to the longer length gives a row to items found in only one list: with three typed
    // and four returned, index 3 becomes an "added" row.
    for (size_t i = 0; i < std::max(typed.size(), returned.size()); ++i) {
        ItemReport item;
        const bool described = i < parameters.size();
        item.parameter = described ? utf8(parameters[i].name) : "item " + std::to_string(i);
        if (described) item.unit = utf8(parameters[i].unit);
        if (i < typed.size()) item.typed = typed[i];
        if (i < returned.size()) item.returned = returned[i];
        if (i >= typed.size()) {
            item.note = "added";
        } else if (i >= returned.size()) {
            item.note = "missing from the returned list";
            item.replaced = true;
        } else if (item.typed != item.returned) {
            // An item beyond the descriptors has no type or default to judge by, so it gets a
            // fixed note and is not flagged as replaced.
            Note note = described ? note_for(host, parameters[i], item.typed, item.returned)
                                  : Note{"changed, though the variant has no such parameter"};
            item.note = std::move(note.text);
            item.replaced = note.replaced;
        }
        items.push_back(std::move(item));
    }
    return items;
}

void print_item_report(std::FILE *stream, const std::vector<ItemReport> &items,
                       const char *indent)
{
    // The starting widths are the lengths of the column headings, so short or absent values never
    // make a column narrower than its title.
    size_t name_width = 9, unit_width = 4, typed_width = 5, returned_width = 8;
    for (const ItemReport &item : items) {
        name_width = std::max(name_width, display_width(item.parameter));
        unit_width = std::max(unit_width, display_width(item.unit));
        typed_width = std::max(typed_width, display_width(utf8(item.typed)));
        returned_width = std::max(returned_width, display_width(utf8(item.returned)));
    }
    // The two spaces after the indent stand over the mark and the space that begin each row below.
    print_to(stream, "%s  %s  %s  %s  %s\n", indent, padded("parameter", name_width).c_str(),
             padded("unit", unit_width).c_str(), padded("typed", typed_width).c_str(),
             padded("returned", returned_width).c_str());
    for (const ItemReport &item : items) {
        print_to(stream, "%s%s %s  %s  %s  %s  %s\n", indent, item.note.empty() ? " " : "*",
                 padded(item.parameter, name_width).c_str(), padded(item.unit, unit_width).c_str(),
                 padded(utf8(item.typed), typed_width).c_str(),
                 padded(utf8(item.returned), returned_width).c_str(),
                 item.note.empty() ? "kept" : item.note.c_str());
    }
}

void print_descriptor_table(const std::vector<hostkit::Parameter> &parameters, const char *indent)
{
    size_t width = 9, default_width = 7;
    for (const hostkit::Parameter &parameter : parameters) {
        width = std::max(width, display_width(utf8(parameter.name)));
        default_width = std::max(default_width, display_width(utf8(parameter.default_value)));
    }
    // The type column has a fixed width of 4; padding never cuts, so a longer type would push the
    // rest of its row to the right.
    print("%s%s %s %s unit\n", indent, padded("parameter", width).c_str(),
          padded("type", 4).c_str(), padded("default", default_width).c_str());
    for (const hostkit::Parameter &parameter : parameters)
        print("%s%s %s %s %s\n", indent, padded(utf8(parameter.name), width).c_str(),
              padded(utf8(parameter.type), 4).c_str(),
              padded(utf8(parameter.default_value), default_width).c_str(),
              utf8(parameter.unit).c_str());
}

} // namespace host
