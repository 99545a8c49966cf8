// dovrel-host [--module PATH] [--unitconv PATH] [--lang CODE] COMMAND ...
//
// Exit status: 0 success, 1 a failed operation (a file, a library, an
// error the module reported), 2 a wrong command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "console.h"
#include "command_line_docs.h"
#include "host.h"
#include "hostkit/library.h"
#include "hostkit/session.h"
#include "module_codes.h"
#include "platform.h"

namespace host {

std::vector<Command> &commands()
{
    static std::vector<Command> all;
    return all;
}

RegisterCommand::RegisterCommand(Command command) { commands().push_back(std::move(command)); }

std::string padded(std::string text, size_t width)
{
    size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    if (characters < width) text.append(width - characters, ' ');
    return text;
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
    bool quiet = false;
    bool completion = false, manual = false; // write these and end
};

int run_command(const Command &command, const Choice &choice)
{
    // The host kit's session loads both libraries and names the conversion
    // library in the module table; the host registers with its own
    // window, which prints each report as it comes.
    hostkit::SessionOptions options;
    options.module_path = choice.module_path;
    options.conversion_path = choice.unitconv_path;
    options.conversion_required = command.needs_conversion;
    options.make_window = false;
    options.language = std::nullopt;
    std::optional<hostkit::Session> session;
    try {
        session.emplace(options);
    } catch (const hostkit::SessionError &e) {
        throw Failure(e.what());
    }
    ErrorReports channel;
    const auto language = static_cast<uint16_t>(std::stoi(choice.language));
    session->register_host(language, channel.window());

    Host host{session->module(), session->conversion(), channel,           language,
              choice.quiet,      choice.module_path,    choice.unitconv_path};
    int status = command.run(host);
    if (channel.count() != 0) {
        std::fflush(stdout);
        print_to(stderr, "dovrel-host: %s: the module reported %zu error%s\n",
                 command.name.c_str(), channel.count(), channel.count() == 1 ? "" : "s");
        status = 1;
    }
    return status;
}

} // namespace

int run(const std::vector<std::string> &arguments)
{
    const std::string module_file = hostkit::library_file("Dovrel");
    const std::string unitconv_file = hostkit::library_file("unitconv");
    Choice choice{hostkit::default_module_path(), hostkit::default_conversion_path(),
                  std::to_string(english)};

    CLI::App app("A reference host on the command line: it loads the capacitor module and "
                 "drives it as a circuit simulation host does.",
                 "dovrel-host");
    app.set_version_flag("--version", "dovrel-host " DOVREL_HOST_VERSION);
    app.require_subcommand(0, 1);
    app.add_option("--module", choice.module_path,
                   "the module to load (default: " + module_file + " beside the program)")
        ->type_name("PATH");
    app.add_option("--unitconv", choice.unitconv_path,
                   "the value-conversion library (default: " + unitconv_file +
                       " beside the program)")
        ->type_name("PATH");
    app.add_option("--lang", choice.language, "language code (default 9): " + language_list())
        ->check(language_code())
        ->type_name("CODE");
    app.add_flag("-q,--quiet", choice.quiet,
                 "only warnings, errors and each command's result: no tables, headings or "
                 "progress");
    // For the build, which installs what they write with the program.
    app.add_flag("--generate-completion", choice.completion,
                 "write the bash completion script to standard output")
        ->group("");
    app.add_flag("--generate-manual", choice.manual, "write the manual page to standard output")
        ->group("");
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
        sub->footer("--module PATH, --unitconv PATH, --lang CODE and -q may be given too "
                    "(dovrel-host --help).");
        command.define(*sub);
    }

    std::vector<const char *> argv;
    for (const std::string &argument : arguments) argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Success &e) {
        // --help, --version: through the host's own output, as UTF-16 to a
        // Windows console.
        std::ostringstream out, error;
        const int status = app.exit(e, out, error);
        write_text(stdout, out.str());
        write_text(stderr, error.str());
        return status;
    } catch (const CLI::ParseError &e) {
        const auto parsed = app.get_subcommands();
        const std::string name = parsed.empty() ? "" : parsed.front()->get_name();
        print_to(stderr, "dovrel-host: %s%s%s\n", name.c_str(), name.empty() ? "" : ": ",
                     e.what());
        print_to(stderr, "Run dovrel-host %s%s--help for more information.\n", name.c_str(),
                     name.empty() ? "" : " ");
        return 2;
    }

    if (choice.completion || choice.manual) {
        std::vector<std::string> codes;
        for (const Language &language : languages) codes.push_back(std::to_string(language.code));
        write_text(stdout, choice.completion ? bash_completion(app, codes)
                                             : manual_page(app, DOVREL_HOST_VERSION));
        return 0;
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
            print_to(stderr, "%s", app.help().c_str());
            throw UsageError("no command given; the commands are " + command_names());
        }
        return run_command(*chosen, choice);
    } catch (const UsageError &e) {
        std::fflush(stdout);
        print_to(stderr, "dovrel-host: %s%s%s\n", chosen ? chosen->name.c_str() : "",
                     chosen ? ": " : "", e.what());
        if (chosen != nullptr)
            print_to(stderr, "Run dovrel-host %s --help for more information.\n",
                         chosen->name.c_str());
        return 2;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        print_to(stderr, "dovrel-host: %s%s%s\n", chosen ? chosen->name.c_str() : "",
                     chosen ? ": " : "", e.what());
        return 1;
    }
}

} // namespace host
