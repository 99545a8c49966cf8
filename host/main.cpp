// dovrel-host [--module PATH] [--unitconv PATH] [--lang CODE] COMMAND ...
//
// Exit status: 0 success, 1 a failed operation (a file, a library, an
// error the module reported), 2 a wrong command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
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
#include "module_path.h"
#include "platform.h"

namespace host {

std::vector<Command> &commands()
{
    // Built on the first call, so RegisterCommand objects in other source files can add to it
    // during start-up in whatever order those files are initialized.
    static std::vector<Command> all;
    return all;
}

RegisterCommand::RegisterCommand(Command command) { commands().push_back(std::move(command)); }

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
    // An empty result accepts the value and any other text is the error message. Comparing as text
    // refuses a leading zero, a sign or blanks, so run_command() can convert the accepted value
    // without a check of its own.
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
    std::vector<std::string> module_paths;
    std::string unitconv_path;
    bool unitconv_given = false; // then it must load, whatever the command
    // Kept as text because language_code() compares what was typed; run_command() makes the
    // number.
    std::string language = std::to_string(english);
    bool quiet = false;
    bool completion = false, manual = false; // write these and end
};

// The session of the module at `path` (see module_path.h for where a bare
// file name is looked for), with the loader's reason when none loads.
std::unique_ptr<hostkit::Session> open_session(const std::string &path, const Choice &choice,
                                               bool needs_conversion)
{
    hostkit::SessionOptions options;
    options.module_path = library_to_load(path);
    options.conversion_path = library_to_load(choice.unitconv_path);
    options.conversion_required = needs_conversion || choice.unitconv_given;
    // No window and no language here: run_command() registers the module afterwards with the
    // host's own window and language.
    options.make_window = false;
    options.language = std::nullopt;
    try {
        return std::make_unique<hostkit::Session>(options);
    } catch (const hostkit::SessionError &e) {
        std::string what = e.what();
        // The kind of error tells which of the two paths failed, and so whose search places the
        // message should name.
        const bool module = e.kind() == hostkit::SessionError::Kind::module_not_loaded;
        const std::vector<std::string> places =
            library_candidates(module ? path : choice.unitconv_path);
        const bool not_loaded =
            module || e.kind() == hostkit::SessionError::Kind::conversion_not_loaded;
        // A path with a folder has a single candidate and needs no hint. With two, the last is the
        // one beside the program.
        if (not_loaded && places.size() > 1)
            what += " (looked for in the current folder, then beside the program as " +
                    places.back() + ")";
        throw Failure(what);
    }
}

int run_command(const Command &command, const Choice &choice)
{
    // Checked before anything is loaded, so a wrong command line has no effect on a module.
    if (choice.module_paths.size() > 1 && !command.several_modules)
        throw UsageError("--module is given " + std::to_string(choice.module_paths.size()) +
                         " times; " + command.name + " works on one module");
    // One session for each module, each registered on its own with the
    // host's window, which prints each report as it comes; the host kit's
    // session names the conversion library in each module's table.
    const auto language = static_cast<uint16_t>(std::stoi(choice.language));
    // Declared before the sessions so that it is destroyed after them: each module is given this
    // window's handle and must not outlive it.
    ErrorReports channel;
    std::vector<std::unique_ptr<hostkit::Session>> sessions;
    std::vector<std::unique_ptr<LoadedModule>> loaded;
    for (const std::string &path : choice.module_paths) {
        sessions.push_back(open_session(path, choice, command.needs_conversion));
        sessions.back()->register_host(language, channel.window());
        // Each LoadedModule keeps a reference to its session's exports, so the sessions must live
        // longer. Holding both through unique_ptr keeps their addresses fixed while the vectors
        // grow, which the plain pointers in host.modules depend on.
        loaded.push_back(std::make_unique<LoadedModule>(
            sessions.back()->module_library().path(), sessions.back()->module(), language));
    }
    // Needs at least one module path; run_program() adds the default when none was given.
    const hostkit::Session &first = *sessions.front();
    Host host{first.module(), first.conversion(), channel, language, choice.quiet, {}};
    for (const auto &module : loaded) host.modules.push_back(module.get());
    host.conversion_path = library_to_load(choice.unitconv_path);
    int status = command.run(host);
    // A reported error makes the status 1 even when the command returned 0. Standard output is
    // flushed first so that this line comes after the command's own output.
    if (channel.count() != 0) {
        std::fflush(stdout);
        print_to(stderr, "dovrel-host: %s: the module reported %zu error%s\n",
                 command.name.c_str(), channel.count(), channel.count() == 1 ? "" : "s");
        status = 1;
    }
    return status;
}

} // namespace

// Defines the options, parses, and then either writes the build's documents or checks the command
// line and runs the chosen command. A parse error or a UsageError ends with 2, any other standard
// exception from the checks or the command with 1.
static int run_program(const std::vector<std::string> &arguments)
{
    const std::string module_file = hostkit::library_file("Dovrel");
    const std::string unitconv_file = hostkit::library_file("unitconv");
    // The options below are bound to these fields, so it must live until parsing is over.
    Choice choice;
    choice.unitconv_path = hostkit::default_conversion_path();

    CLI::App app("A reference host on the command line: it loads component modules and "
                 "drives them as a circuit simulation host does.",
                 "dovrel-host");
    app.set_version_flag("--version", "dovrel-host " DOVREL_HOST_VERSION);
    // No command at all is accepted here, so that the check further down can print the help and
    // list the commands.
    app.require_subcommand(0, 1);
    // Each --module takes one value. Were extra values allowed, "--module a.so identity" would
    // take the command's name as a second path. TakeAll keeps the values of a repeated option in
    // their order.
    app.add_option("--module", choice.module_paths,
                   "the module to load, again for each further module (default: " +
                       module_file + " beside the program; a bare file name is looked for in "
                       "the current folder, then beside the program)")
        ->type_name("PATH")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option *unitconv = app.add_option("--unitconv", choice.unitconv_path,
                   "the value-conversion library (default: " + unitconv_file +
                       " beside the program)")
        ->type_name("PATH");
    app.add_option("--lang", choice.language,
                   "language code (default " + std::to_string(english) + "): " + language_list())
        ->check(language_code())
        ->type_name("CODE");
    app.add_flag("-q,--quiet", choice.quiet,
                 "only warnings, errors and each command's result: no tables, headings or "
                 "progress");
    // For the build, which installs what they write with the program.
    app.add_flag("--generate-completion", choice.completion,
                 "write the bash completion script to standard output")
        ->group("");
    // An empty group name keeps an option out of the help text.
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
        // An option that the command does not know goes up to the program, which makes
        // "dovrel-host identity -q" work.
        sub->fallthrough();
        // A new subcommand takes over the program's allow_extras setting. It is switched off here
        // so that stray arguments are collected by the program, where remaining() finds them.
        sub->allow_extras(false);
        sub->footer("--module PATH, --unitconv PATH, --lang CODE and -q may be given too "
                    "(dovrel-host --help).");
        command.define(*sub);
    }

    std::vector<const char *> argv;
    // The pointers refer to the strings in arguments, which must stay unchanged until parsing
    // ends. The first entry is taken as the program's name, not as an argument.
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
        // Holds the commands parsed before the error, so the message and the hint can name the
        // command when one was reached.
        const auto parsed = app.get_subcommands();
        const std::string name = parsed.empty() ? "" : parsed.front()->get_name();
        print_to(stderr, "dovrel-host: %s%s%s\n", name.c_str(), name.empty() ? "" : ": ",
                     e.what());
        print_to(stderr, "Run dovrel-host %s%s--help for more information.\n", name.c_str(),
                     name.empty() ? "" : " ");
        return 2;
    }

    // Comes before the checks for a command, so these flags need neither a command nor a module.
    // With both given, the completion script is written.
    if (choice.completion || choice.manual) {
        std::vector<std::string> codes;
        for (const Language &language : languages) codes.push_back(std::to_string(language.code));
        const std::vector<std::string> series(std::begin(series_names), std::end(series_names));
        write_text(stdout, choice.completion
                               ? bash_completion(app, {{"CODE", codes}, {"SERIES", series}})
                               : manual_page(app, DOVREL_HOST_VERSION));
        return 0;
    }

    // An empty value is never a default: a script's unset variable must not
    // quietly remove a limit.
    std::string empty_option;
    const auto find_empty = [&](const CLI::App &part) {
        for (const CLI::Option *option : part.get_options()) {
            // Skips flags, which take no value, positional arguments and options that were not
            // given.
            if (option->get_type_size() == 0 || !option->nonpositional() || option->count() == 0)
                continue;
            for (const std::string &value : option->results())
                if (value.empty() && empty_option.empty()) empty_option = option->get_name();
        }
    };
    find_empty(app);
    // Called without arguments, get_subcommands() returns the commands that were parsed, not all
    // that are defined. The program's own options are searched first, and the first empty one is
    // reported.
    for (const CLI::App *sub : app.get_subcommands()) find_empty(*sub);

    // Stays null when no command was parsed. It points into the registry, so no command may be
    // added from here on.
    const Command *chosen = nullptr;
    for (const CLI::App *sub : app.get_subcommands())
        for (const Command &command : commands())
            if (command.name == sub->get_name()) chosen = &command;
    try {
        if (!empty_option.empty())
            throw UsageError(empty_option +
                             ": an empty value; leave the option out for its default");
        // "foo" alone is an unknown command, "identity foo" has an unexpected argument, and
        // "--foo" is an unknown option in either case. A lone "-" counts as an argument.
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
        // The path already holds a default, so only the option's count shows whether the user gave
        // one.
        choice.unitconv_given = unitconv->count() > 0;
        if (choice.module_paths.empty())
            choice.module_paths.push_back(hostkit::default_module_path());
        return run_command(*chosen, choice);
    } catch (const UsageError &e) {
        // Sends out what the command has already printed, so that the message follows it. This
        // handler must stay above the one for std::exception, which would also catch a UsageError
        // and return 1.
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

int run(const std::vector<std::string> &arguments)
{
    // A reader that has gone (| head) ends the program quietly, wherever
    // the write was.
    platform::keep_running_on_closed_pipes();
    // This try encloses all of run_program(), so a ClosedPipe thrown while one of its handlers
    // writes a message is caught too.
    try {
        return run_program(arguments);
    } catch (const ClosedPipe &) {
        return closed_pipe_status;
    }
}

} // namespace host
