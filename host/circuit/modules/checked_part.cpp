/*
 * Settles what a netlist element means to its module, once for each distinct module, variant and
 * value list. The module is found first, because the variant's names come from its family, and the
 * variant next, because the list is checked against it. The module's answer is then compared with
 * the typed items: a replaced value ends in an error, other notes are printed, and the result is
 * kept for later calls.
 */
#include "checked_part.h"

#include "console.h"
#include "netlist/expression.h"
#include "value_list.h"
#include "value_report.h"

namespace circuit {
namespace {

// The variant by its number or its catalogue name (without regard to
// case or blanks).
const hostkit::Variant &variant_of(host::Host &module, const Netlist &netlist,
                                   const Element &element)
{
    const hostkit::Family &family = module.family();
    // Underscores and hyphens are dropped too, so "AB-1 c" and "ab1C" fold to the same text.
    const auto folded = [](const std::string &text) {
        std::string out;
        for (const char c : lower_case(text))
            if (c != ' ' && c != '_' && c != '-') out += c;
        return out;
    };
    // The number is compared as text, so "07" does not match variant 7 by its number. The first
    // match in the family's order wins.
    for (const hostkit::Variant &variant : family.variants)
        if (element.variant == std::to_string(variant.number) ||
            folded(element.variant) == folded(host::utf8(variant.name)))
            return variant;
    std::string names;
    for (const hostkit::Variant &variant : family.variants)
        names += (names.empty() ? "" : ", ") + std::to_string(variant.number) + " " +
                 host::utf8(variant.name);
    throw NetlistError(netlist.file, element.variant_place,
                       "expected a variant of " + element.module + ", by number or name; \"" +
                           element.variant + "\" is none; the variants are " + names);
}

} // namespace

const CheckedPart &PartChecker::check(const Element &element, const Part &part)
{
    // The variant stays as typed, so one variant given by number and by name makes two entries,
    // each checked and reported.
    const auto key = std::make_tuple(lower_case(element.module), element.variant, part.value_list);
    if (const auto found = checked_.find(key); found != checked_.end()) return found->second;

    CheckedPart checked;
    checked.module = &modules_.module(element.module, netlist_.file, element.module_place);
    checked.stem = element.module;
    const hostkit::Variant &variant = variant_of(*checked.module, netlist_, element);
    checked.variant = static_cast<uint16_t>(variant.number);
    std::u16string list = host::utf16(part.value_list);
    // Closes the last item: "10;20" becomes "10;20;", while an empty list stays empty.
    if (!list.empty() && list.back() != u';') list += u';';
    const std::vector<std::u16string> typed = host::list_items(list);
    checked.items = host::list_items(host::check_value_list(*checked.module, checked.variant, list));
    const std::vector<host::ItemReport> report =
        host::report_items(*checked.module, variant, typed, checked.items);
    // Runs before any printing, so a refused list leaves no report, and the throw leaves no entry
    // in checked_.
    for (const host::ItemReport &item : report)
        if (item.replaced)
            throw NetlistError(netlist_.file, element.list_place,
                               "expected a value list that " + element.module + " takes; \"" +
                                   host::utf8(item.typed) + "\" for " + item.parameter +
                                   " is not taken: " + item.note);
    // One note is enough to print the report for the whole list; without notes nothing is printed.
    bool changed = false;
    for (const host::ItemReport &item : report) changed = changed || !item.note.empty();
    if (changed && report_ != nullptr) {
        host::print_to(report_, "%s: values as %s checked them:\n", element.name.c_str(),
                       element.module.c_str());
        host::print_item_report(report_, report, "  ");
    }
    // A map's entries do not move when others are added, so the returned reference holds as long
    // as this checker.
    return checked_.emplace(key, std::move(checked)).first->second;
}

} // namespace circuit
