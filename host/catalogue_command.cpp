// dovrel-host catalogue / print: each module's family with its variants
// and their parameter descriptors, and the printable listing.
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "console.h"
#include "host.h"
#include "json.h"
#include "value_report.h"

namespace host {
namespace {

// CLI11 binds --json to this variable by reference and writes it while parsing, so it has to
// outlive the command's definition. Only catalogue binds it; in a print run it stays false.
bool as_json = false;

// Built from the inside out, because raw() takes text that is already JSON: the parameters become
// an array first, then each variant wraps its array, then the family wraps the variants.
std::string catalogue_json(const hostkit::Family &family)
{
    std::vector<std::string> variants;
    for (const hostkit::Variant &variant : family.variants) {
        std::vector<std::string> parameters;
        for (const hostkit::Parameter &p : variant.parameters)
            parameters.push_back(JsonObject()
                                     .text("name", utf8(p.name))
                                     .text("type", utf8(p.type))
                                     .text("default", utf8(p.default_value))
                                     .text("unit", utf8(p.unit))
                                     .str());
        variants.push_back(JsonObject()
                               .number("variant", variant.number)
                               .text("name", utf8(variant.name))
                               .raw("parameters", json_array(parameters))
                               .str());
    }
    return JsonObject()
        .text("family", utf8(family.name))
        .raw("variants", json_array(variants))
        .str();
}

// Runs `each` for every module; with several, each part is headed by the
// module's path (and, in JSON, the objects form one array).
int for_every_module(Host &host, const std::function<void(Host &)> &each)
{
    const bool several = host.modules.size() > 1;
    for (size_t m = 0; m < host.modules.size(); ++m) {
        // The callback gets a Host made for this one module, because print_listing calls
        // host.module and catalogue calls family(), and neither takes an index.
        Host one = host.with_module(m);
        if (several && !as_json && !host.quiet)
            print("%s== %s\n", m == 0 ? "" : "\n", host.modules[m]->path().c_str());
        each(one);
    }
    return 0;
}

int catalogue(Host &host)
{
    if (as_json) {
        std::vector<std::string> families;
        for (size_t m = 0; m < host.modules.size(); ++m)
            families.push_back(catalogue_json(host.modules[m]->family()));
        // One module prints its object bare, otherwise the objects become an array, so a reader of
        // the JSON must expect both shapes. The temporary from json_array lives until the print
        // call ends, which keeps its c_str() valid.
        print("%s\n", host.modules.size() == 1 ? families.front().c_str()
                                                : json_array(families).c_str());
        return 0;
    }
    return for_every_module(host, [](Host &one) {
        const hostkit::Family &family = one.family();
        print("family: %s\n", utf8(family.name).c_str());
        for (const hostkit::Variant &variant : family.variants) {
            print("\nvariant %d: %s\n", variant.number, utf8(variant.name).c_str());
            print_descriptor_table(variant.parameters, "  ");
        }
    });
}

// What PrintCompo's two numbers say, as the module gives them.
constexpr const char *listing_numbers =
    "first: -1.0 on the heading line, 0.0 on each line below it; second: -1.0 on every line "
    "(the two numbers that PrintCompo gives with each line)";

// Far more lines than a listing has: a module that never sets the end flag
// is stopped here.
constexpr int32_t most_lines = 10000;

// Collects the lines before printing them, since the column width depends on the widest one.
void print_listing(Host &host)
{
    struct Line {
        std::string text;
        double first, second;
    };
    std::vector<Line> lines;
    for (int32_t line = 0; line < most_lines; ++line) {
        // Buffer, numbers and flag are set afresh for each line, so whatever the module leaves
        // unwritten reads as empty or 0 and not as the line before.
        char16_t buffer[256] = {};
        double first = 0, second = 0;
        uint8_t end_flag = 0;
        host.module.PrintCompo(0, buffer, 256, line, host.language, 0, &first, &second, &end_flag);
        if (end_flag != 0) break;
        lines.push_back({utf8(buffer), first, second});
    }
    // 4 is the length of the heading "line". Widths are display columns, not bytes, because a
    // character such as µ takes two bytes in UTF-8.
    size_t width = 4;
    for (const Line &line : lines) width = std::max(width, display_width(line.text));
    // The empty %-4s stands over the two-digit line number and its two spaces, and %5s over the
    // %5.1f columns, so the formats here and below have to change together.
    if (!host.quiet)
        print("%-4s%s %5s %5s\n", "", padded("line", width).c_str(), "first", "second");
    for (size_t k = 0; k < lines.size(); ++k)
        print("%2zu  %s %5.1f %5.1f\n", k, padded(lines[k].text, width).c_str(), lines[k].first,
              lines[k].second);
}

int print_listings(Host &host)
{
    for_every_module(host, print_listing);
    // Printed once below the listings of all modules, not under each.
    if (!host.quiet) print("%s\n", listing_numbers);
    return 0;
}

RegisterCommand catalogue_command({"catalogue",
                                   "each module's family, its variants and their parameters", false,
                                   [](CLI::App &command) {
                                       command.add_flag("--json", as_json,
                                                        "the catalogue as one JSON object (an "
                                                        "array of them for several modules)");
                                   },
                                   catalogue, true});
RegisterCommand print_command({"print", "the printable listing, line by line", false,
                               [](CLI::App &command) { command.footer(listing_numbers); },
                               print_listings, true});

} // namespace
} // namespace host
