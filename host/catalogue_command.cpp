// dovrel-host catalogue / check / print: the family with its variants and
// their parameter descriptors, the check of a value list, and the
// printable listing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host.h"
#include "value_list.h"

namespace host {
namespace {

int catalogue(Host &host, const Arguments &)
{
    char16_t buffer[1024];
    HOST_EXPORT(host.module, GetCompo)(buffer, 1023, host.language, 0);
    const std::vector<std::u16string> catalogue_pieces = items_of(buffer);
    int variant = 0;
    for (const std::u16string &piece : catalogue_pieces) {
        if (piece.empty()) continue;
        const std::string name = utf8(std::u16string_view(piece).substr(1));
        if (piece[0] == u'P') {
            std::printf("family: %s\n", name.c_str());
            continue;
        }
        std::printf("\nvariant %d: %s\n", variant, name.c_str());
        HOST_EXPORT(host.module, GetValCompo)(buffer, 1023, variant, host.language);
        // Each descriptor is three fields: name, type letters with the
        // default value, unit.
        const std::vector<std::u16string> fields = items_of(buffer);
        std::printf("  %s %s %s unit\n", padded("parameter", 20).c_str(),
                    padded("type", 6).c_str(), padded("default", 10).c_str());
        for (size_t i = 0; i + 2 < fields.size(); i += 3) {
            const std::u16string &typed = fields[i + 1];
            const std::string type = utf8(std::u16string_view(typed).substr(0, 2));
            const std::string value = typed.size() > 2 ? utf8(typed.substr(2)) : "";
            std::printf("  %s %s %s %s\n", padded(utf8(fields[i]), 20).c_str(),
                        padded(type, 6).c_str(), padded(value, 10).c_str(),
                        utf8(fields[i + 2]).c_str());
        }
        ++variant;
    }
    return 0;
}

int check(Host &host, const Arguments &arguments)
{
    if (arguments.words.size() != 2) {
        std::fprintf(stderr, "usage: check VARIANT \"LIST\" [--capacity N] [--lang N]\n");
        return 2;
    }
    const int variant = std::atoi(arguments.words[0].c_str());
    const std::u16string list = utf16(arguments.words[1]);
    const int capacity = std::atoi(
        arguments.option("capacity", std::to_string(list.size() + 64)).c_str());
    // The module writes at most capacity characters and a zero.
    std::u16string buffer(static_cast<size_t>(capacity > 0 ? capacity : 0) + 1 + list.size(),
                          u'\0');
    list.copy(buffer.data(), list.size());
    const size_t reports_before = host.channel.reports().size();
    HOST_EXPORT(host.module, CtlValCompo)(buffer.data(), capacity, variant, host.language);
    std::printf("variant %d, capacity %d\n", variant, capacity);
    std::printf("  given:    %s\n", arguments.words[1].c_str());
    std::printf("  returned: %s\n", utf8(buffer.c_str()).c_str());
    if (host.channel.reports().size() == reports_before) std::printf("  no error report\n");
    return 0;
}

int print(Host &host, const Arguments &)
{
    for (int32_t line = 0;; ++line) {
        char16_t buffer[256] = {};
        double first = 0, second = 0;
        uint8_t end_flag = 0;
        HOST_EXPORT(host.module, PrintCompo)(0, buffer, 256, line, host.language, 0, &first,
                                             &second, &end_flag);
        if (end_flag != 0) break;
        std::printf("%2d  %s %5.1f %5.1f\n", line, padded(utf8(buffer), 56).c_str(), first,
                    second);
    }
    return 0;
}

RegisterCommand catalogue_command("catalogue", "[--lang N]  the family, its variants and parameters",
                                  catalogue);
RegisterCommand check_command("check", "VARIANT \"LIST\" [--capacity N] [--lang N]  check a value list",
                              check);
RegisterCommand print_command("print", "[--lang N]  the printable listing, line by line", print);

} // namespace
} // namespace host
