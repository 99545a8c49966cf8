// dovrel-validate [options] MODULE: runs the named contract checks of the
// host interface against a component module, each in a child process of
// its own unless --in-process is given. The module is first loaded in a
// child too: this process never runs the module's code.
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

#include "check.h"
#include "declarations.h"
#include "html_report.h"
#include "options.h"
#include "process_figures.h"
#include "report.h"
#include "runner.h"

namespace {

// The exit status of a run: 1 when a check failed, crashed or hung, and,
// unless skips are allowed, when one was skipped or none ran.
int exit_status(const std::vector<validate::Result> &results, bool allow_skips)
{
    // Both flags are gathered over the whole list before anything is decided, so a failure gives 1
    // even when skips are allowed and wherever it stands in the order.
    bool failed = false, skipped = false;
    for (const validate::Result &result : results) {
        failed = failed || validate::is_failure(result.outcome.status);
        skipped = skipped || result.outcome.status == validate::Status::skipped;
    }
    if (failed) return 1;
    // An empty list counts like a skip: a filter that matches no check ends with 1 unless
    // --allow-skips is given.
    if (!allow_skips && (skipped || results.empty())) return 1;
    return 0;
}

// What a check needs to run, in words.
std::string needs_text(unsigned needs)
{
    std::string text = "the module";
    if ((needs & validate::needs_conversion) != 0) text += ", the conversion library";
    if ((needs & validate::needs_memory_figures) != 0) text += ", the process's memory figures";
    if ((needs & validate::needs_heap_accounting) != 0) text += ", the heap's accounting";
    // The suffix needs two things at once: a build whose memory figures mean nothing, and a check
    // that asks for memory figures or heap accounting. A check that needs only the conversion
    // library never gets it.
    return text + (validate::memory_figures_meaningful() || (needs & (validate::needs_memory_figures |
                                                                       validate::needs_heap_accounting)) == 0
                       ? ""
                       : " (not in this build)");
}

} // namespace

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
    if (options.help) {
        std::printf("%s", usage_text());
        return 0;
    }
    // A child started by the validator leaves here with its own exit status, before any filter,
    // listing or report work that belongs to the parent.
    if (!options.run_check.empty() || !options.run_probe.empty()) return run_as_child(options);

    std::regex filter;
    try {
        // The regex constructor throws on a malformed pattern, so it is built inside the try. An
        // absent filter becomes ".*", which matches every name.
        filter = std::regex(options.filter.empty() ? ".*" : options.filter);
    } catch (const std::regex_error &) {
        std::fprintf(stderr, "dovrel-validate: --filter: not a regular expression\n");
        return 2;
    }
    // The search accepts a match anywhere in the name, so a filter "load" would also select a
    // check called "unload"; anchors such as "^load$" narrow it.
    std::vector<const Check *> selected;
    for (const Check &check : checks())
        if (std::regex_search(check.name, filter)) selected.push_back(&check);
    // Listing comes before the declarations and the probe, so it works without a module.
    if (options.list) {
        for (const Check *check : selected)
            std::printf("%-30s%s [needs %s]\n", check->name.c_str(), check->description.c_str(),
                        needs_text(check->needs).c_str());
        return 0;
    }

    // Declarations are read before the probe, so an unreadable or wrong file ends the run with 2
    // before any module code has been started.
    std::string declare_error;
    if (!read_declarations(options.declare_path, declare_error)) {
        std::fprintf(stderr, "dovrel-validate: %s\n", declare_error.c_str());
        return 2;
    }
    std::printf("module %s\nseed %llu\n", options.module_path.c_str(),
                static_cast<unsigned long long>(options.seed));
    if (!options.declare_path.empty()) std::printf("declared in %s\n", options.declare_path.c_str());
    if (options.in_process)
        std::printf("in process: these results trust the module, whose crash or exit ends the run\n");
    // Flushed so that these lines are already out if an in-process check later takes the whole run
    // down with it.
    std::fflush(stdout);
    const ProbeResult probe = probe_module(options);
    // The probe has two bad ends: a module that cannot be loaded gives 2, like a wrong command
    // line, while one that loads but then fails gives 1, like a failed check.
    if (!probe.loadable) {
        std::fprintf(stderr, "dovrel-validate: cannot load the module: %s\n", probe.outcome.reason.c_str());
        return 2;
    }
    if (is_failure(probe.outcome.status)) {
        // Every check would meet the same end; none runs.
        const Result load{"load", probe.outcome, 0};
        std::printf("%s\n", result_line(load).c_str());
        std::printf("the module's load or unload failed; no check ran\n");
        // The JSON report then holds a single result named "load", with the probe's outcome and 0
        // seconds.
        if (!options.json_path.empty()) write_json(options.json_path, options.module_path, options.seed, {load});
        return 1;
    }
    std::printf("loaded: %s\n", probe.outcome.reason.c_str());
    std::fflush(stdout);

    std::vector<Result> results;
    for (const Check *check : selected) {
        // The measured time covers the whole call, so for a child it includes starting the process
        // and waiting for its end.
        const auto start = std::chrono::steady_clock::now();
        Result result{check->name,
                      options.in_process ? run_in_process(*check, options) : run_in_child(*check, options),
                      0};
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // This option limits only what is printed. Passed checks still go into the results, so the
        // closing line, the reports and the exit status count them.
        if (!options.only_failed || result.outcome.status != Status::passed) {
            std::printf("%s\n", result_line(result).c_str());
            std::fflush(stdout);
        }
        // Moved only now, because the lines above still read the result.
        results.push_back(std::move(result));
    }
    std::printf("%s\n", closing_line(results).c_str());
    if (selected.empty()) std::printf("the filter selects no check\n");
    if (!options.html_path.empty() &&
        !write_html(options.html_path, options.module_path, options.seed, options.in_process, describe(options),
                    results)) {
        std::fprintf(stderr, "dovrel-validate: cannot write %s\n", options.html_path.c_str());
        return 2;
    }
    // A report that cannot be written ends with 2 in place of the checks' own status, so a caller
    // can't mistake a lost report for a finished run.
    if (!options.json_path.empty() &&
        !write_json(options.json_path, options.module_path, options.seed, results)) {
        std::fprintf(stderr, "dovrel-validate: cannot write %s\n", options.json_path.c_str());
        return 2;
    }
    return exit_status(results, options.allow_skips);
}
