// dovrel-host [--module PATH] [--unitconv PATH] COMMAND [ARGS] [--lang N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"

namespace host {

std::vector<Command> &commands()
{
    static std::vector<Command> all;
    return all;
}

RegisterCommand::RegisterCommand(std::string name, std::string usage, CommandFunction run)
{
    commands().push_back({std::move(name), std::move(usage), std::move(run)});
}

std::string Arguments::option(const std::string &name, const std::string &fallback) const
{
    const auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
}

void register_with_module(Host &host, uint16_t language)
{
    // The host's module table: one 64-byte entry per loaded library.
    static dovrel_module_entry storage[3];
    static unsigned char block[12 + sizeof storage];
    const std::u16string name = u"unitconv.dll";
    dovrel_module_entry entry{};
    for (size_t i = 0; i < name.size(); ++i) entry.EntryName[i] = name[i];
    entry.EntryHandle = reinterpret_cast<uint64_t>(host.unitconv.handle());
    const int64_t count = 1;
    const int32_t references = 1;
    std::memcpy(block, &references, 4);
    std::memcpy(block + 4, &count, 8);
    std::memcpy(block + 12, &entry, sizeof entry);
    auto *table = reinterpret_cast<dovrel_module_entry *>(block + 12);
    HOST_EXPORT(host.module, PElectro)(nullptr, host.channel.window(), language, &table);
    host.language = language;
}

std::string padded(std::string text, size_t width)
{
    size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    if (characters < width) text.append(width - characters, ' ');
    return text;
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string utf16(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < n && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

} // namespace host

namespace {

#ifdef _WIN32
const char *default_module = "Dovrel.dll";
const char *default_unitconv = "unitconv.dll";
#else
const char *default_module = "Dovrel.so";
const char *default_unitconv = "unitconv.so";
#endif

// The folder of this program, so that the module beside it is found.
std::string program_folder(const char *argv0)
{
    std::string path = argv0;
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

int usage()
{
    std::printf("usage: dovrel-host [--module PATH] [--unitconv PATH] COMMAND [ARGS] [--lang N]\n");
    for (const auto &command : host::commands())
        std::printf("  %-10s %s\n", command.name.c_str(), command.usage.c_str());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    host::Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--", 0) == 0 && i + 1 < argc) {
            arguments.options[word.substr(2)] = argv[++i];
        } else {
            arguments.words.push_back(word);
        }
    }
    if (arguments.words.empty()) return usage();

    const std::string folder = program_folder(argv[0]);
    const std::string module_path = arguments.option("module", folder + default_module);
    const std::string unitconv_path = arguments.option("unitconv", folder + default_unitconv);
    host::Library module(module_path);
    host::Library unitconv(unitconv_path);
    if (!module.loaded()) {
        std::fprintf(stderr, "dovrel-host: cannot load the module %s\n", module_path.c_str());
        return 1;
    }
    if (!unitconv.loaded())
        std::fprintf(stderr, "dovrel-host: cannot load %s; values will not convert\n",
                     unitconv_path.c_str());

    host::ErrorChannel channel;
    host::Host host{module, unitconv, channel};
    const int language = std::atoi(arguments.option("lang", "9").c_str());
    host::register_with_module(host, static_cast<uint16_t>(language));

    const std::string name = arguments.words.front();
    arguments.words.erase(arguments.words.begin());
    for (const auto &command : host::commands())
        if (command.name == name) return command.run(host, arguments);
    return usage();
}
