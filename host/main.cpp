// dovrel-host [--module PATH] [--unitconv PATH] [--lang CODE] COMMAND ...
//
// Exit status: 0 success, 1 a failed operation (a file, a library, an
// error the module reported), 2 a wrong command line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "host.h"
#include "module_codes.h"
#include "platform.h"

namespace host {

std::vector<Command> &commands()
{
    static std::vector<Command> all;
    return all;
}

RegisterCommand::RegisterCommand(Command command) { commands().push_back(std::move(command)); }

void register_with_module(Host &host, uint16_t language)
{
    // The host's module table: a host dynamic array of one 64-byte entry
    // per loaded library.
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
    // A library that is not loaded has no entry: the table is empty then.
    auto *table = host.unitconv.loaded() ? reinterpret_cast<dovrel_module_entry *>(block + 12)
                                         : nullptr;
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

namespace {

std::string language_list()
{
    std::string list;
    for (const Language &language : languages)
        list += (list.empty() ? "" : ", ") + std::to_string(language.code) + " " +
                std::string(language.name);
    return list;
}

// --lang takes only the module's own codes, written as plain numbers.
CLI::Validator language_code()
{
    return CLI::Validator(
        [](std::string &text) -> std::string {
            for (const Language &language : languages)
                if (text == std::to_string(language.code)) return "";
            return "\"" + text + "\" is not a language of the module; the codes are " +
                   language_list();
        },
        "");
}

std::string command_names()
{
    std::string names;
    for (const Command &command : commands()) names += (names.empty() ? "" : ", ") + command.name;
    return names;
}

// The parsed command line.
struct Choice {
    std::string module_path;
    std::string unitconv_path;
    std::string language = std::to_string(english);
};

int run_command(const Command &command, const Choice &choice)
{
    Library module(choice.module_path);
    if (!module.loaded())
        throw Failure("cannot load the module " + choice.module_path + ": " + module.error());
    Library unitconv(choice.unitconv_path);
    if (!unitconv.loaded() && command.needs_conversion)
        throw Failure("cannot load the conversion library " + choice.unitconv_path + ": " +
                      unitconv.error());

    ErrorChannel channel;
    Host host{module, unitconv, channel, english};
    register_with_module(host, static_cast<uint16_t>(std::stoi(choice.language)));
    int status = command.run(host);
    if (!channel.reports().empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "dovrel-host: %s: the module reported %zu error%s\n",
                     command.name.c_str(), channel.reports().size(),
                     channel.reports().size() == 1 ? "" : "s");
        status = 1;
    }
    return status;
}

} // namespace

int run(const std::vector<std::string> &arguments)
{
    platform::prepare_console();
    const std::string folder = platform::program_folder();
    Choice choice{folder + platform::module_file, folder + platform::unitconv_file,
                  std::to_string(english)};

    CLI::App app("A reference host on the command line: it loads the capacitor module and "
                 "drives it as a circuit simulation host does.",
                 "dovrel-host");
    app.set_version_flag("--version", "dovrel-host " DOVREL_HOST_VERSION);
    app.require_subcommand(0, 1);
    app.add_option("--module", choice.module_path,
                   std::string("the module to load (default: ") + platform::module_file +
                       " beside the program)")
        ->type_name("PATH");
    app.add_option("--unitconv", choice.unitconv_path,
                   std::string("the value-conversion library (default: ") +
                       platform::unitconv_file + " beside the program)")
        ->type_name("PATH");
    app.add_option("--lang", choice.language, "language code (default 9): " + language_list())
        ->check(language_code())
        ->type_name("CODE");
    // Whatever no command takes is collected and refused below, with a
    // message that says whether it is an unknown command or option.
    app.allow_extras();
    app.footer("Options of a command: dovrel-host COMMAND --help. The options above may "
               "also follow the command.");

    // In name order: the registration order differs between builds.
    std::sort(commands().begin(), commands().end(),
              [](const Command &a, const Command &b) { return a.name < b.name; });
    for (const Command &command : commands()) {
        CLI::App *sub = app.add_subcommand(command.name, command.summary);
        sub->fallthrough();
        sub->allow_extras(false);
        sub->footer("--module PATH, --unitconv PATH and --lang CODE may be given too "
                    "(dovrel-host --help).");
        command.define(*sub);
    }

    std::vector<const char *> argv;
    for (const std::string &argument : arguments) argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Success &e) {
        return app.exit(e); // --help, --version
    } catch (const CLI::ParseError &e) {
        const auto parsed = app.get_subcommands();
        const std::string name = parsed.empty() ? "" : parsed.front()->get_name();
        std::fprintf(stderr, "dovrel-host: %s%s%s\n", name.c_str(), name.empty() ? "" : ": ",
                     e.what());
        std::fprintf(stderr, "Run dovrel-host %s%s--help for more information.\n", name.c_str(),
                     name.empty() ? "" : " ");
        return 2;
    }

    const Command *chosen = nullptr;
    for (const CLI::App *sub : app.get_subcommands())
        for (const Command &command : commands())
            if (command.name == sub->get_name()) chosen = &command;
    try {
        const std::vector<std::string> stray = app.remaining();
        if (!stray.empty()) {
            const std::string &first = stray.front();
            if (first.size() > 1 && first[0] == '-')
                throw UsageError("unknown option \"" + first + "\"");
            if (chosen == nullptr)
                throw UsageError("unknown command \"" + first + "\"; the commands are " +
                                 command_names());
            throw UsageError("unexpected argument \"" + first + "\"");
        }
        if (chosen == nullptr) {
            std::fprintf(stderr, "%s", app.help().c_str());
            throw UsageError("no command given; the commands are " + command_names());
        }
        return run_command(*chosen, choice);
    } catch (const UsageError &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "dovrel-host: %s%s%s\n", chosen ? chosen->name.c_str() : "",
                     chosen ? ": " : "", e.what());
        if (chosen != nullptr)
            std::fprintf(stderr, "Run dovrel-host %s --help for more information.\n",
                         chosen->name.c_str());
        return 2;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "dovrel-host: %s%s%s\n", chosen ? chosen->name.c_str() : "",
                     chosen ? ": " : "", e.what());
        return 1;
    }
}

} // namespace host
