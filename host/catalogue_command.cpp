// dovrel-host catalogue / print: the family with its variants and their
// parameter descriptors, and the printable listing.
#include <cstdio>
#include <string>

#include "host.h"
#include "value_list.h"
#include "value_report.h"

namespace host {
namespace {

int catalogue(Host &host)
{
    const Catalogue names = catalogue_of(host);
    std::printf("family: %s\n", utf8(names.family).c_str());
    for (size_t variant = 0; variant < names.variants.size(); ++variant) {
        std::printf("\nvariant %zu: %s\n", variant, utf8(names.variants[variant]).c_str());
        print_descriptor_table(descriptors_of(host, static_cast<int32_t>(variant)), "  ");
    }
    return 0;
}

int print(Host &host)
{
    for (int32_t line = 0;; ++line) {
        char16_t buffer[256] = {};
        double first = 0, second = 0;
        uint8_t end_flag = 0;
        host.module.PrintCompo(0, buffer, 256, line, host.language, 0, &first, &second, &end_flag);
        if (end_flag != 0) break;
        std::printf("%2d  %s %5.1f %5.1f\n", line, padded(utf8(buffer), 56).c_str(), first, second);
    }
    return 0;
}

RegisterCommand catalogue_command({"catalogue", "the family, its variants and their parameters",
                                   false, [](CLI::App &) {}, catalogue});
RegisterCommand print_command({"print", "the printable listing, line by line", false,
                               [](CLI::App &) {}, print});

} // namespace
} // namespace host
