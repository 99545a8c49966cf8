/*
 * Turns CLI11's definitions of the command line into two strings, a bash script and a roff page,
 * and leaves their output to the caller. Both public functions take the options of the app itself
 * first and then those of its direct subcommands, one level deep and through the same filter for
 * hidden options. The bash side gathers words and option types over the whole tree before it
 * writes the script, because one table of types serves every command. The manual side appends each
 * entry as it meets it. No state lives on between calls.
 */
#include "command_line_docs.h"

#include <CLI/CLI.hpp>

namespace host {
namespace {

// The filter that accepts everything is needed: without a filter CLI11 returns the subcommands
// that were parsed, not the ones that are defined.
std::vector<const CLI::App *> commands_of(const CLI::App &app)
{
    return app.get_subcommands([](const CLI::App *) { return true; });
}

// Options shown to the user: not the hidden ones (an empty group).
std::vector<const CLI::Option *> visible_options(const CLI::App &app)
{
    return app.get_options(
        [](const CLI::Option *option) { return !option->get_group().empty(); });
}

// CLI11 keeps names without their dashes, so they are put back here: short names first, as in -o,
// --out.
std::vector<std::string> names_of(const CLI::Option &option)
{
    std::vector<std::string> names;
    for (const std::string &name : option.get_snames()) names.push_back("-" + name);
    for (const std::string &name : option.get_lnames()) names.push_back("--" + name);
    return names;
}

// Words are joined unquoted and compgen -W splits its list at spaces, so a word must not contain
// one. An empty list gives an empty string.
std::string joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The option words of `app` for compgen, and by type name the options
// whose value is completed otherwise (FILE and PATH: files, DIR: folders,
// the rest: words of their own).
using OptionsByType = std::map<std::string, std::vector<std::string>>;
// Appends to both containers and clears neither: bash_completion() passes one `by_type` for the
// app and all commands, but a fresh `words` for each command.
void collect(const CLI::App &app, std::vector<std::string> &words, OptionsByType &by_type)
{
    for (const CLI::Option *option : visible_options(app)) {
        // A positional argument has no dashed word to offer.
        if (option->get_positional()) continue;
        const std::vector<std::string> names = names_of(*option);
        words.insert(words.end(), names.begin(), names.end());
        std::string type = option->get_type_name();
        if (type == "PATH") type = "FILE";
        // A flag, or an option whose value may be left out, stays among the words but gets no
        // entry by type, so the word after it is completed like any other.
        if (type.empty() || option->get_expected_min() == 0) continue;
        auto &target = by_type[type];
        target.insert(target.end(), names.begin(), names.end());
    }
}

// Whether the first argument of `command` is a variant.
bool takes_variant_first(const CLI::App &command)
{
    // The loop ends at the first positional whatever its type, so a VARIANT in second place does
    // not count.
    for (const CLI::Option *option : visible_options(command))
        if (option->get_positional()) return option->get_type_name() == "VARIANT";
    return false;
}

// Builds the pattern of a bash case arm. Sorting comes first because std::unique drops only
// neighbouring duplicates, and an option shared by several commands arrives once per command:
// --out, -o, --out gives --out|-o.
std::string alternatives(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string text;
    for (const std::string &name : names) text += (text.empty() ? "" : "|") + name;
    return text;
}

// roff text: backslashes doubled, minus signs as such, no line starting
// with a control character.
std::string roff(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        // The zero-width \& after a newline keeps a dot or quote that follows from being read as a
        // request: "a-b", newline, ".c" becomes "a\-b", newline, "\&.c".
        if (c == '\n') out += "\\&";
    }
    // The first character has no newline before it, so the loop cannot protect it.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// Each entry is a .TP request, whose next line is the tag and whose following text is the indented
// description, so `head` has to stay on one line. The font escapes are added outside roff(), which
// would turn their backslashes into printed ones. An option -o, --out of type FILE gives
// \fB\-o\fR, \fB\-\-out\fR \fIFILE\fR.
std::string option_entries(const CLI::App &app)
{
    std::string page;
    for (const CLI::Option *option : visible_options(app)) {
        std::string head;
        if (option->get_positional()) {
            head = "\\fI" + roff(option->get_name()) + "\\fR";
        } else {
            for (const std::string &name : names_of(*option))
                head += (head.empty() ? "" : ", ") + std::string("\\fB") + roff(name) + "\\fR";
            if (option->get_expected_min() > 0 && !option->get_type_name().empty())
                head += " \\fI" + roff(option->get_type_name()) + "\\fR";
        }
        page += ".TP\n" + head + "\n" + roff(option->get_description()) + "\n";
    }
    return page;
}

} // namespace

std::string bash_completion(const CLI::App &app,
                            const std::map<std::string, std::vector<std::string>> &values)
{
    std::vector<std::string> global;
    OptionsByType by_type;
    collect(app, global, by_type);
    std::vector<std::string> command_names, variant_first;
    std::string per_command;
    for (const CLI::App *command : commands_of(app)) {
        command_names.push_back(command->get_name());
        if (takes_variant_first(*command)) variant_first.push_back(command->get_name());
        std::vector<std::string> words;
        collect(*command, words, by_type);
        // $global is left for the shell to expand when the script runs, so the app's own options
        // are offered after a command as well.
        per_command += "    " + command->get_name() + ") words=\"" + joined(words) + " $global\" ;;\n";
    }
    // The variants helper runs the very program being completed, with the module options already
    // typed. Its loop stops before COMP_CWORD - 1, so an option is copied only when its value is a
    // finished word before the cursor. In the main function the first word that matches a command
    // name wins, and the break keeps later arguments from replacing it.
    std::string script = "# bash completion for dovrel-host, written by dovrel-host from its own\n"
                         "# command line.\n"
                         "\n"
                         "# The variants of the module(s) that the command line names.\n"
                         "_dovrel_host_variants()\n{\n"
                         "    local i args=()\n"
                         "    for ((i = 1; i < COMP_CWORD - 1; i++)); do\n"
                         "        case \"${COMP_WORDS[i]}\" in\n"
                         "        --module|--unitconv) args+=(\"${COMP_WORDS[i]}\" \"${COMP_WORDS[i+1]}\") ;;\n"
                         "        esac\n"
                         "    done\n"
                         "    \"${COMP_WORDS[0]}\" \"${args[@]}\" catalogue --json 2>/dev/null |\n"
                         "        grep -o '\"variant\":[0-9]*' | cut -d: -f2 | sort -un\n"
                         "}\n\n"
                         "_dovrel_host()\n{\n"
                         "    local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
                         "    local prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                         "    local global=\"" + joined(global) + "\"\n"
                         "    local command=\"\" i words\n"
                         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                         "        case \"${COMP_WORDS[i]}\" in\n"
                         "        " + alternatives(command_names) +
                         ") command=\"${COMP_WORDS[i]}\"; break ;;\n"
                         "        esac\n"
                         "    done\n"
                         "    case \"$prev\" in\n";
    // These arms know the option but not the command. Bash runs the first arm that matches, so a
    // name filed under two types is completed by the type that sorts first in the map. Each arm
    // returns, which keeps the command's words out of a value's completion.
    for (const auto &[type, options] : by_type) {
        // The three built-in types are tested before `values`, so an entry there cannot override
        // them. A type known to neither gives an empty reply, and "complete -o default" then falls
        // back to file names.
        const std::string reply =
            type == "FILE"      ? "COMPREPLY=($(compgen -f -- \"$cur\"))"
            : type == "DIR"     ? "COMPREPLY=($(compgen -d -- \"$cur\"))"
            : type == "VARIANT" ? "COMPREPLY=($(compgen -W \"$(_dovrel_host_variants)\" -- \"$cur\"))"
            : values.count(type) != 0
                ? "COMPREPLY=($(compgen -W \"" + joined(values.at(type)) + "\" -- \"$cur\"))"
                : "COMPREPLY=()";
        script += "    " + alternatives(options) + ") " + reply + "; return ;;\n";
    }
    // An empty list would leave an arm without a pattern, which is a syntax error in bash. The
    // test of $prev against $command limits the arm to the word right after the chosen command;
    // otherwise control falls through to the ordinary words.
    if (!variant_first.empty())
        script += "    " + alternatives(variant_first) +
                  ") [ \"$prev\" = \"$command\" ] && COMPREPLY=($(compgen -W \"$(_dovrel_host_variants)\" "
                  "-- \"$cur\")) && return ;;\n";
    script += "    esac\n"
              "    case \"$command\" in\n"
              "    \"\") words=\"" + joined(command_names) + " $global\" ;;\n" + per_command +
              "    esac\n"
              "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
              "}\n"
              "complete -o default -F _dovrel_host dovrel-host\n";
    return script;
}

// Only text taken from the definitions goes through roff(). The literals carry their \- already
// and would be escaped twice by it.
std::string manual_page(const CLI::App &app, const std::string &version)
{
    std::string page = ".TH DOVREL\\-HOST 1 \"\" \"dovrel\\-host " + roff(version) +
                       "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "dovrel\\-host \\- " + roff(app.get_description()) + "\n"
                       ".SH SYNOPSIS\n"
                       ".B dovrel\\-host\n"
                       "[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fICOMMAND OPTIONS\\fR]\n"
                       ".SH OPTIONS\n" +
                       option_entries(app);
    page += ".SH COMMANDS\n";
    for (const CLI::App *command : commands_of(app)) {
        page += ".SS " + roff(command->get_name()) + "\n" + roff(command->get_description()) +
                "\n";
        page += option_entries(*command);
        // .PP ends the indentation of the last .TP entry, so the footer does not read as part of
        // that option's description.
        if (!command->get_footer().empty()) page += ".PP\n" + roff(command->get_footer()) + "\n";
    }
    // Unlike the sections above, this one is fixed text, so a change in the exit statuses has to
    // be made here by hand.
    page += ".SH EXIT STATUS\n"
            ".TP\n0\nsuccess\n"
            ".TP\n1\na failed operation: a file, a library, an error the module reported, a "
            "check \\-\\-strict that found a replaced item, a simulate \\-\\-tolerance not met\n"
            ".TP\n2\na wrong command line\n"
            ".TP\n130\na run stopped by Ctrl\\-C\n";
    return page;
}

} // namespace host
