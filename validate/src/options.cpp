#include "options.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "hostkit/library.h"

namespace validate {

const char *usage_text()
{
    return "usage: dovrel-validate [options] MODULE\n"
           "  --list                     the checks, each with a one-line description\n"
           "  --filter REGEX             only the checks whose name matches\n"
           "  --only-failed              print only the checks that did not pass\n"
           "  --json FILE                write the results to FILE\n"
           "  --seed N                   make every random choice from N\n"
           "  --timeout SECONDS          time allowed to each check (default 60)\n"
           "  --in-process               run the checks in this process, for a debugger\n"
           "  --conversion-library PATH  the value-conversion library (default: unitconv\n"
           "                             beside the module)\n";
}

namespace {

bool parse_number(const std::string &text, double &value)
{
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

} // namespace

std::optional<Options> parse_options(int argc, char **argv, std::string &error)
{
    Options options;
    options.seed = static_cast<uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
    bool list_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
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
        } else if (word == "--only-failed") {
            options.only_failed = true;
        } else if (word == "--in-process") {
            options.in_process = true;
        } else if (word == "--filter") {
            if (!value(options.filter)) return std::nullopt;
        } else if (word == "--json") {
            if (!value(options.json_path)) return std::nullopt;
        } else if (word == "--conversion-library") {
            if (!value(options.conversion_path)) return std::nullopt;
        } else if (word == "--run-check") {
            if (!value(options.run_check)) return std::nullopt;
        } else if (word == "--result-file") {
            if (!value(options.result_path)) return std::nullopt;
        } else if (word == "--seed") {
            double seed = 0;
            if (!value(text)) return std::nullopt;
            char *end = nullptr;
            options.seed = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || end != text.c_str() + text.size() || !parse_number(text, seed)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
        } else if (word == "--timeout") {
            if (!value(text)) return std::nullopt;
            if (!parse_number(text, options.timeout_seconds) || options.timeout_seconds <= 0) {
                error = "--timeout needs a number of seconds above 0";
                return std::nullopt;
            }
        } else if (word.size() > 1 && word[0] == '-') {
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
    // A bare file name means the current folder, as it does for a host.
    if (!options.module_path.empty() && hostkit::folder_of(options.module_path).empty())
        options.module_path = "./" + options.module_path;
    if (options.conversion_path.empty() && !options.module_path.empty())
        options.conversion_path =
            hostkit::folder_of(options.module_path) + hostkit::library_file("unitconv");
    return options;
}

} // namespace validate
