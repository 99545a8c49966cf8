// dovrel-host catalogue / print: the family with its variants and their
// parameter descriptors, and the printable listing.
#include <cstdio>
#include <string>

#include "console.h"
#include <vector>

#include <CLI/CLI.hpp>

#include "host.h"
#include "json.h"
#include "value_list.h"
#include "value_report.h"

namespace host {
namespace {

// Set by the --json flag while the command line is parsed and read when catalogue runs; CLI11
// keeps a reference to it, so it must outlive the parsing. The print command ignores it.
bool as_json = false;

// Builds the object from the inside out: descriptors become object strings, these become an array,
// and finished arrays go in through raw because they are JSON already; names go in through text.
std::string catalogue_json(Host &host, const Catalogue &names)
{
    std::vector<std::string> variants;
    // The index is also the variant number passed to descriptors_of, so the order of
    // names.variants must not change on the way.
    for (size_t variant = 0; variant < names.variants.size(); ++variant) {
        std::vector<std::string> parameters;
        for (const Descriptor &d : descriptors_of(host, static_cast<int32_t>(variant)))
            parameters.push_back(JsonObject()
                                     .text("name", utf8(d.name))
                                     .text("type", utf8(d.type))
                                     .text("default", utf8(d.fallback))
                                     .text("unit", utf8(d.unit))
                                     .str());
        variants.push_back(JsonObject()
                               .number("variant", static_cast<double>(variant))
                               .text("name", utf8(names.variants[variant]))
                               .raw("parameters", json_array(parameters))
                               .str());
    }
    return JsonObject()
        .text("family", utf8(names.family))
        .raw("variants", json_array(variants))
        .str();
}

int catalogue(Host &host)
{
    const Catalogue names = catalogue_of(host);
    // The JSON branch returns before any table text, so the output is one object and a newline.
    if (as_json) {
        print("%s\n", catalogue_json(host, names).c_str());
        return 0;
    }
    print("family: %s\n", utf8(names.family).c_str());
    for (size_t variant = 0; variant < names.variants.size(); ++variant) {
        print("\nvariant %zu: %s\n", variant, utf8(names.variants[variant]).c_str());
        print_descriptor_table(descriptors_of(host, static_cast<int32_t>(variant)), "  ");
    }
    return 0;
}

// What PrintCompo's two numbers say, as the module gives them.
constexpr const char *listing_numbers =
    "first: -1.0 on the heading line, 0.0 on each line below it; second: -1.0 on every line "
    "(the two numbers that PrintCompo gives with each line)";

int print_listing(Host &host)
{
    if (!host.quiet)
        print("%-4s%s %5s %5s\n", "", padded("line", 56).c_str(), "first", "second");
    for (int32_t line = 0;; ++line) {
        // PrintCompo's capacity includes the terminating zero, so 256 units hold at most 255
        // characters.
        char16_t buffer[256] = {};
        double first = 0, second = 0;
        uint8_t end_flag = 0;
        host.module.PrintCompo(0, buffer, 256, line, host.language, 0, &first, &second, &end_flag);
        // Tested before printing because the call past the last line writes only the flag;
        // printing first would add an empty row with two zeros.
        if (end_flag != 0) break;
        // The number takes two columns plus two spaces, matching the heading's four-column indent,
        // and both pad the text to 56.
        print("%2d  %s %5.1f %5.1f\n", line, padded(utf8(buffer), 56).c_str(), first, second);
    }
    if (!host.quiet) print("%s\n", listing_numbers);
    return 0;
}


RegisterCommand catalogue_command({"catalogue", "the family, its variants and their parameters",
                                   false,
                                   [](CLI::App &command) {
                                       command.add_flag("--json", as_json,
                                                        "the catalogue as one JSON object");
                                   },
                                   catalogue});
// The help footer reuses listing_numbers, so the explanation stays available there when quiet
// drops it from the listing.
RegisterCommand print_command({"print", "the printable listing, line by line", false,
                               [](CLI::App &command) { command.footer(listing_numbers); },
                               print_listing});

} // namespace
} // namespace host
