/*
 * Compares a typed value list with the one that came back, item by item, and prints the outcome as
 * a table. The notes are inferred afterwards: report_items pairs the two lists by index, and for a
 * differing item note_for picks a reason from the item's position and from converting the typed
 * text again. The resulting records go to print_item_report, which relies on an empty note to mean
 * an unchanged item. The descriptor table at the end is independent of that path.
 */
#include "console.h"
#include "value_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "module_codes.h"
#include "numbers.h"
#include "value_list.h"

namespace host {
namespace {

struct Note {
    std::string text;
    bool replaced = false;
};

// Builds the note for an item that fell back to its default; it sets replaced, which the rounding
// and normalising notes leave false.
Note by_default(const char *reason, const std::u16string &fallback)
{
    return {std::string(reason) + ": default " + utf8(fallback), true};
}

Note capacitance_note(Host &host, const std::u16string &typed, const std::u16string &returned,
                      const std::u16string &series, const std::u16string &fallback)
{
    const double value = converted(host, typed);
    // NaN has to be tested first: it would also fail the test for above 0 and get the wrong
    // reason.
    if (std::isnan(value)) return by_default("not a number", fallback);
    if (!(value > 0)) return by_default("not above 0", fallback);
    // The comparison is exact, so any numeric difference counts as rounding, while a mere change
    // of spelling falls through to "normalised". An empty returned series rules rounding out.
    if (!series.empty() && converted(host, returned) != value) return {"rounded to " + utf8(series)};
    return {"normalised"};
}

Note max_voltage_note(Host &host, const std::u16string &typed, const std::u16string &fallback)
{
    const double value = converted(host, typed);
    if (std::isnan(value)) return by_default("not a number", fallback);
    // Unlike the capacitance, 0 is accepted here.
    if (value < 0) return by_default("below 0", fallback);
    return {"normalised"};
}

// Why item `index` came back changed.
Note note_for(Host &host, int variant, size_t index, const std::vector<std::u16string> &typed,
              const std::vector<std::u16string> &returned,
              const std::vector<std::u16string> &defaults)
{
    // Either list may be shorter than expected, so the default and the series fall back to empty
    // text instead of being read out of range.
    const std::u16string fallback = index < defaults.size() ? defaults[index] : u"";
    const std::u16string series = returned.size() > item_series ? returned[item_series] : u"";
    // This must precede the switch, whose cases read returned[index]. The caller guarantees that
    // typed[index] exists.
    if (index >= returned.size()) return {"missing from the returned list", true};
    if (index >= items_used(variant)) return {"changed"};
    switch (index) {
    case item_capacitance:
        return capacitance_note(host, typed[index], returned[index], series, fallback);
    case item_max_voltage: return max_voltage_note(host, typed[index], fallback);
    case item_series:
        // An empty series that differs from the typed one is not a default, so replaced stays
        // false.
        if (returned[index].empty()) return {"capacitance of 1 F or more: not rounded"};
        return by_default("not a series name", fallback);
    default: return by_default("not above 0 and at most 100", fallback);
    }
}

} // namespace

std::vector<ItemReport> report_items(Host &host, int variant,
                                     const std::vector<std::u16string> &typed,
                                     const std::vector<std::u16string> &returned)
{
    const std::vector<Descriptor> descriptors = descriptors_of(host, variant);
    std::vector<std::u16string> defaults;
    for (const Descriptor &descriptor : descriptors) defaults.push_back(descriptor.fallback);

    std::vector<ItemReport> items;
    // Runs to the longer list so that surplus items on either side get a row: with 2 typed and 3
    // returned, the row at index 2 is "added".
    for (size_t i = 0; i < std::max(typed.size(), returned.size()); ++i) {
        ItemReport item;
        item.parameter =
            i < descriptors.size() ? utf8(descriptors[i].name) : "item " + std::to_string(i);
        if (i < typed.size()) item.typed = typed[i];
        if (i < returned.size()) item.returned = returned[i];
        // Tested first because note_for reads typed[index], which an added item lacks.
        if (i >= typed.size())
            item.note = "added";
        else if (i >= returned.size() || item.typed != item.returned) {
            Note note = note_for(host, variant, i, typed, returned, defaults);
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
    // The starting widths are the lengths of the headings "parameter", "typed" and "returned", so
    // a column is never narrower than its heading.
    size_t name_width = 9, typed_width = 5, returned_width = 8;
    for (const ItemReport &item : items) {
        // Widths are counted in UTF-16 units, not UTF-8 bytes; "µ" counts as 1 here though it
        // takes 2 bytes.
        name_width = std::max(name_width, utf16(item.parameter).size());
        typed_width = std::max(typed_width, item.typed.size());
        returned_width = std::max(returned_width, item.returned.size());
    }
    print_to(stream, "%s  %s  %s  %s\n", indent, padded("parameter", name_width).c_str(),
                padded("typed", typed_width).c_str(), padded("returned", returned_width).c_str());
    for (const ItemReport &item : items) {
        print_to(stream, "%s%s %s  %s  %s  %s\n", indent, item.note.empty() ? " " : "*",
                    padded(item.parameter, name_width).c_str(),
                    padded(utf8(item.typed), typed_width).c_str(),
                    padded(utf8(item.returned), returned_width).c_str(),
                    item.note.empty() ? "kept" : item.note.c_str());
    }
}

} // namespace host

namespace host {

void print_descriptor_table(const std::vector<Descriptor> &descriptors, const char *indent)
{
    // Only the name column grows with its contents; type and default have fixed widths of 4 and 8.
    size_t width = 9;
    for (const Descriptor &descriptor : descriptors)
        width = std::max(width, descriptor.name.size());
    print("%s%s %s %s unit\n", indent, padded("parameter", width).c_str(),
                padded("type", 4).c_str(), padded("default", 8).c_str());
    for (const Descriptor &descriptor : descriptors)
        print("%s%s %s %s %s\n", indent, padded(utf8(descriptor.name), width).c_str(),
                    padded(utf8(descriptor.type), 4).c_str(),
                    padded(utf8(descriptor.fallback), 8).c_str(), utf8(descriptor.unit).c_str());
}

} // namespace host
