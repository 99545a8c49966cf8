/*
 * Turns the command line into an Options value, or into an error text when a word or a number is
 * wrong. One pass over the words fills the fields, with small strict parsers for seconds and
 * seeds. Whatever depends on several options is settled only after that pass, so the order of the
 * words doesn't matter: the call timeout is capped, a bare module name gets a folder, and the
 * paths beside the module are filled in. The validator's own children are parsed by the same code,
 * through options the usage text leaves out.
 */
#include "options.h"

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "hostkit/library.h"

namespace validate {

// The caller prints this text as a "%s" argument, never as the format itself. It goes to standard
// output for --help and to standard error after a wrong command line. The defaults it quotes have
// to be kept in step with those in Options.
const char *usage_text()
{
    return "usage: dovrel-validate [options] MODULE\n"
           "  --help                     this text\n"
           "  --list                     the checks, each with a one-line description\n"
           "  --filter REGEX             only the checks whose name matches\n"
           "  --only-failed              print only the checks that did not pass\n"
           "  --allow-skips              exit 0 even when checks were skipped or none was selected\n"
           "  --json FILE                write the results to FILE\n"
           "  --html FILE                write one self-contained page to FILE: the module's\n"
           "                             identity, pictures and texts in every language, and\n"
           "                             each check with its status and evidence\n"
           "  --module-log FILE          keep what the module itself prints (at most 64 KiB per\n"
           "                             check) in FILE; it never goes into the report\n"
           "  --seed N                   make every random choice from N (0 to 2^64 - 1)\n"
           "  --timeout SECONDS          time allowed to each check (default 60)\n"
           "  --call-timeout SECONDS     time one export call may take before the check is cut\n"
           "                             short as a hang (default 15, at most --timeout); once\n"
           "                             an export has hung, a fifth of it (at least 2 s) for\n"
           "                             its later calls\n"
           "  --in-process               run the checks in this process, for a debugger: the\n"
           "                             results then trust the module (a crash or an exit of\n"
           "                             its code ends the run, and it could write them)\n"
           "  --conversion-library PATH  the value-conversion library (default: unitconv\n"
           "                             beside the module)\n"
           "  --declare FILE             what the module's family chooses (default:\n"
           "                             MODULE.validate beside the module, when it exists),\n"
           "                             one item a line, \"#\" starting a comment:\n"
           "      operating-values N     CalOpera reports N values (0 to 7) in OpValues slots\n"
           "                             1 to N for an element the module evaluates (not\n"
           "                             declared: any finite values there)\n"
           "      fails CALL             the failing call CALL must end with its failure\n"
           "      no-failure CALL        the failing call CALL returns normally in this family\n"
           "                             CALL as the failures checks name it, e.g.\n"
           "                             \"ImagCompo(2147483647)\" (by default either way)\n"
           "      value-case V C LIST => CHECKED\n"
           "                             CtlValCompo of LIST, variant V, capacity C gives CHECKED\n"
           "      step-case V LIST       an element of variant V from LIST, then one a line:\n"
           "      step U H => I [destroys TEXT]\n"
           "                             at U volts for H seconds (mode 2, then 5) the current\n"
           "                             is I, and the messages hold TEXT (none without it)\n"
           "      operating-case V LIST => X1 X2 ...\n"
           "                             CalOpera reports X1, X2, ... in OpValues slots 1 on\n"
           "exit status: 0 all passed (or were not applicable to the family), 1 a check\n"
           "failed, crashed or hung, or (without --allow-skips) could not run (skipped) or\n"
           "none was selected, 2 a wrong command line\n";
}

namespace {

// A finite number of seconds above 0 that a clock can hold.
bool parse_seconds(const std::string &text, double &value)
{
    // strtod reads as far as it can and reports where it stopped. Comparing that place with the
    // end of the text refuses trailing characters: "2.5" passes, "5s" stops at the "s" and fails.
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which isfinite turns away. The upper bound of 1e6 keeps
    // the later conversion to a clock duration from overflowing. The value is written even when
    // the answer is false, so callers must not use it then.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) &&
           value > 0 && value <= 1e6;
}

// A whole decimal number from 0 to 2^64 - 1, digits only.
bool parse_seed(const std::string &text, uint64_t &value)
{
    // The largest seed, 18446744073709551615, has 20 digits, so longer text is refused, even when
    // the extra digits are leading zeros.
    if (text.empty() || text.size() > 20) return false;
    // strtoull would skip leading blanks and take a sign, turning "-1" into 2^64 - 1 without an
    // error; the digit test rules that out first.
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    // strtoull sets errno on overflow but never clears it, so an old value would look like a
    // failure. A 20-digit text such as 99999999999999999999 passes the tests above and is caught
    // only by this.
    errno = 0;
    char *end = nullptr;
    value = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

} // namespace

std::optional<Options> parse_options(int argc, char **argv, std::string &error)
{
    Options options;
    // Without --seed each run draws its seed from the clock, from 0 to 1000000006. The run prints
    // the seed, so it can be given again to repeat the same random choices.
    options.seed = static_cast<uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
    // Set by --list and --help, the two options that excuse a missing module.
    bool list_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Takes the next word as the option's value and moves the loop past it. The word is taken
        // whatever it looks like: "--json --list" writes to a file named "--list" and lists
        // nothing. At the end of the line it sets the error, and the caller only has to give up.
        const auto value = [&](std::string &into) {
            if (i + 1 >= argc) {
                error = std::string(word) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (word == "--list") {
            options.list = list_only = true;
        } else if (word == "--help" || word == "-h") {
            options.help = list_only = true;
        } else if (word == "--only-failed") {
            options.only_failed = true;
        } else if (word == "--allow-skips") {
            options.allow_skips = true;
        } else if (word == "--in-process") {
            options.in_process = true;
        } else if (word == "--filter") {
            if (!value(options.filter)) return std::nullopt;
        } else if (word == "--html") {
            if (!value(options.html_path)) return std::nullopt;
        } else if (word == "--json") {
            if (!value(options.json_path)) return std::nullopt;
        } else if (word == "--module-log") {
            if (!value(options.module_log_path)) return std::nullopt;
        } else if (word == "--declare") {
            if (!value(options.declare_path)) return std::nullopt;
        } else if (word == "--conversion-library") {
            if (!value(options.conversion_path)) return std::nullopt;
        } else if (word == "--run-check") {
            // This option and the two after it are what a parent validator passes to its children.
            // A non-empty check or probe name makes main act as a child.
            if (!value(options.run_check)) return std::nullopt;
        } else if (word == "--run-probe") {
            if (!value(options.run_probe)) return std::nullopt;
        } else if (word == "--trace-file") {
            if (!value(options.trace_path)) return std::nullopt;
        } else if (word == "--seed") {
            if (!value(text)) return std::nullopt;
            if (!parse_seed(text, options.seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (word == "--timeout" || word == "--call-timeout") {
            if (!value(text)) return std::nullopt;
            // Both timeouts share the parser and the error text; only the field that receives the
            // number differs.
            double &into = word == "--timeout" ? options.timeout_seconds : options.call_timeout_seconds;
            if (!parse_seconds(text, into)) {
                error = std::string(word) + " needs a finite number of seconds above 0 and up to 1e6, not \"" +
                        text + "\"";
                return std::nullopt;
            }
        } else if (word.size() > 1 && word[0] == '-') {
            // A lone "-" does not come here: it is too short to be an option and is taken as the
            // module path.
            error = "unknown option " + std::string(word);
            return std::nullopt;
        } else if (options.module_path.empty()) {
            options.module_path = word;
        } else {
            error = "more than one module given";
            return std::nullopt;
        }
    }
    if (options.module_path.empty() && !list_only) {
        error = "no module given";
        return std::nullopt;
    }
    // Capped after the loop, so either order of the two options gives the same result. The default
    // is capped as well: "--timeout 10" alone brings the call timeout from 15 down to 10.
    options.call_timeout_seconds = std::min(options.call_timeout_seconds, options.timeout_seconds);
    // A bare file name means the current folder, as it does for a host.
    if (!options.module_path.empty() && hostkit::folder_of(options.module_path).empty())
        options.module_path = "./" + options.module_path;
    // Built after the step above, so a bare "m.so" has already become "./m.so" and the library is
    // sought in that same folder. A path given by the user is kept as it stands.
    if (options.conversion_path.empty() && !options.module_path.empty())
        options.conversion_path =
            hostkit::folder_of(options.module_path) + hostkit::library_file("unitconv");
    // The default is used only when the file exists, such as "./m.so.validate" for "./m.so";
    // otherwise the path stays empty. A path the user named is not tested here, so a missing file
    // is left for the reading of declarations to report.
    if (options.declare_path.empty() && !options.module_path.empty() &&
        std::filesystem::exists(options.module_path + ".validate"))
        options.declare_path = options.module_path + ".validate";
    return options;
}

} // namespace validate
