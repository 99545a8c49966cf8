// dovrel-host check VARIANT LIST: the module checks a value list as after
// a user's edit; the host shows, item by item, what was typed and what
// came back, and why an item changed.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "console.h"
#include "host.h"
#include "json.h"
#include "numbers.h"
#include "value_list.h"
#include "value_report.h"

namespace host {
namespace {

// Filled by CLI11 through the references given in define, so it has to stay in place until check
// has run. The capacity is kept as text so that an empty string can mean that the option was not
// given.
struct {
    std::string variant;
    std::string list;
    std::string capacity;
    bool strict = false, json = false;
} options;

constexpr int64_t largest_capacity = 1'000'000;

void define(CLI::App &command)
{
    command.add_option("VARIANT", options.variant,
                       "the variant's number in the catalogue (dovrel-host catalogue)")
        ->required()
        ->type_name("VARIANT");
    command
        .add_option("LIST", options.list, "the value list, e.g. \"4.7µ;50;E12;\" for a capacitor")
        ->required()
        ->type_name("LIST");
    command
        .add_option("--capacity", options.capacity,
                    "the buffer's capacity in characters (default: the list's length + 64)")
        ->type_name("N");
    command.add_flag("--strict", options.strict,
                     "exit with status 1 when the module replaced any item by its default");
    command.add_flag("--json", options.json, "the result as one JSON object");
}

// The top-level typed text is the whole option as given, while the items cover only what the
// module reads within its capacity, so the two can differ. An item without a note is written as
// "kept".
std::string json_of(int variant, const std::string &variant_name, int64_t capacity,
                    const std::vector<ItemReport> &items, const std::u16string &returned,
                    bool replaced)
{
    std::vector<std::string> listed;
    for (const ItemReport &item : items)
        listed.push_back(JsonObject()
                             .text("parameter", item.parameter)
                             .text("unit", item.unit)
                             .text("typed", utf8(item.typed))
                             .text("returned", utf8(item.returned))
                             .text("note", item.note.empty() ? "kept" : item.note)
                             .flag("replaced", item.replaced)
                             .str());
    return JsonObject()
        .number("variant", variant)
        .text("variant_name", variant_name)
        .number("capacity", static_cast<double>(capacity))
        .text("typed", options.list)
        .text("returned", utf8(returned))
        .raw("items", json_array(listed))
        .flag("replaced", replaced)
        .str();
}

int check(Host &host)
{
    const hostkit::Variant &chosen = variant_of(host.family(), options.variant);
    const int variant = chosen.number;
    const std::u16string list = utf16(options.list);
    // Lengths count UTF-16 units from here on: 4.7µ;50;E12; has 12 units, though 13 bytes in
    // UTF-8, so its default capacity is 76.
    const int64_t capacity =
        options.capacity.empty()
            ? static_cast<int64_t>(list.size()) + 64
            : whole_number(host, "capacity", options.capacity, 0, largest_capacity);

    // The module reads at most capacity characters and writes at most
    // capacity characters and a zero.
    std::u16string buffer(std::max<size_t>(static_cast<size_t>(capacity), list.size()) + 1, u'\0');
    // The whole list is copied even when the capacity is smaller, hence the larger of the two in
    // the buffer's size. With capacity 10 and a list of 12 the buffer has 13 units, and the module
    // is told 10.
    list.copy(buffer.data(), list.size());
    host.module.CtlValCompo(buffer.data(), static_cast<int32_t>(capacity), variant, host.language);
    // Taken up to the first zero, so what is left of a longer typed list behind the module's own
    // zero is dropped.
    const std::u16string returned(buffer.c_str());

    const std::string variant_name = utf8(chosen.name);
    // Items beyond the capacity are left out of the comparison, since the module does not read
    // them.
    const std::u16string read = list.substr(0, static_cast<size_t>(capacity));
    const std::vector<std::u16string> typed = list_items(read);
    const size_t used = chosen.parameters.size();
    const bool too_few = typed.size() < used;
    const std::vector<ItemReport> items = report_items(host, chosen, typed, list_items(returned));
    const auto replaced = static_cast<size_t>(std::count_if(
        items.begin(), items.end(), [](const ItemReport &item) { return item.replaced; }));
    // Settled before the form of output is chosen, so that JSON, quiet and full output return the
    // same status. Replaced items count only with --strict.
    const int status = options.strict && replaced > 0 ? 1 : 0;
    if (options.json) {
        print("%s\n",
              json_of(variant, variant_name, capacity, items, returned, replaced > 0).c_str());
        return status;
    }
    // Quiet prints the items only when --strict fails, and leaves out the closing message on
    // stderr.
    if (host.quiet) {
        if (status != 0) print_item_report(stdout, items, "  ");
        return status;
    }

    print("variant %d (%s), capacity %lld\n", variant, variant_name.c_str(),
          static_cast<long long>(capacity));
    if (too_few)
        print("  %zu item%s: variant %d uses %zu\n", typed.size(), typed.size() == 1 ? "" : "s",
              variant, used);
    print_item_report(stdout, items, "  ");
    if (read.size() < list.size())
        print("  the module reads only the first %lld characters\n",
              static_cast<long long>(capacity));
    // With capacity 10, 4.7µ;50;E12; is read as 4.7µ;50;E1: the last ";" is at 7, after_last is 8,
    // and "E1" is reported as no item. Without a ";" after_last is 0 and the whole text is
    // reported.
    const size_t after_last = read.rfind(u';') == read.npos ? 0 : read.rfind(u';') + 1;
    if (after_last < read.size())
        print("  \"%s\" after the last \";\" is not an item\n",
              utf8(read.substr(after_last)).c_str());
    print("  typed:    %s\n", options.list.c_str());
    print("  returned: %s\n", utf8(returned).c_str());
    // Goes to stderr, so that the report on stdout is the same with and without --strict.
    if (status != 0)
        print_to(stderr, "dovrel-host: check: --strict: %zu item%s replaced by its default\n",
                 replaced, replaced == 1 ? "" : "s");
    return status;
}

RegisterCommand command({"check", "check a value list as the module does after an edit", true,
                         define, check});

} // namespace
} // namespace host
