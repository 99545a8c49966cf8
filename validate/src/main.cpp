// dovrel-validate [options] MODULE: runs the named contract checks of the
// host interface against a component module, each in a child process of
// its own unless --in-process is given.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>

#include "check.h"
#include "hostkit/library.h"
#include "options.h"
#include "report.h"
#include "runner.h"

namespace validate {
std::vector<Check> &checks()
{
    static std::vector<Check> all;
    return all;
}
} // namespace validate

int main(int argc, char **argv)
{
    using namespace validate;
    std::string error;
    const std::optional<Options> parsed = parse_options(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "dovrel-validate: %s\n%s", error.c_str(), usage_text());
        return 2;
    }
    const Options &options = *parsed;
    if (!options.run_check.empty()) return run_as_child(options);

    std::regex filter;
    try {
        filter = std::regex(options.filter.empty() ? ".*" : options.filter);
    } catch (const std::regex_error &) {
        std::fprintf(stderr, "dovrel-validate: --filter: not a regular expression\n");
        return 2;
    }
    if (options.list) {
        std::stable_sort(checks().begin(), checks().end(),
                         [](const Check &a, const Check &b) { return a.name < b.name; });
        for (const Check &check : checks())
            if (std::regex_search(check.name, filter))
                std::printf("%-30s%s\n", check.name.c_str(), check.description.c_str());
        return 0;
    }

    {
        const hostkit::Library probe(options.module_path);
        if (!probe.loaded()) {
            std::fprintf(stderr, "dovrel-validate: cannot load the module: %s\n",
                         probe.error().c_str());
            return 2;
        }
    }
    std::printf("module %s\nseed %llu\n", options.module_path.c_str(),
                static_cast<unsigned long long>(options.seed));
    std::fflush(stdout);

    // The checks in the order of the interface's areas.
    const std::vector<std::string> areas = {"library",  "registration", "error-channel",
                                            "identity", "texts",        "values",
                                            "appearance", "simulation", "failures",
                                            "threads",  "floating-point"};
    const auto area = [&](const Check &check) {
        const std::string prefix = check.name.substr(0, check.name.find('.'));
        return std::find(areas.begin(), areas.end(), prefix) - areas.begin();
    };
    std::stable_sort(checks().begin(), checks().end(),
                     [&](const Check &a, const Check &b) { return area(a) < area(b); });

    std::vector<Result> results;
    for (const Check &check : checks()) {
        if (!std::regex_search(check.name, filter)) continue;
        const auto start = std::chrono::steady_clock::now();
        Result result{check.name,
                      options.in_process ? run_in_process(check, options)
                                         : run_in_child(check, options),
                      0};
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!options.only_failed || result.outcome.status == Status::failed) {
            std::printf("%s\n", result_line(result).c_str());
            std::fflush(stdout);
        }
        results.push_back(std::move(result));
    }
    std::printf("%s\n", closing_line(results).c_str());
    if (!options.json_path.empty() &&
        !write_json(options.json_path, options.module_path, options.seed, results)) {
        std::fprintf(stderr, "dovrel-validate: cannot write %s\n", options.json_path.c_str());
        return 2;
    }
    for (const Result &result : results)
        if (result.outcome.status == Status::failed) return 1;
    return 0;
}
