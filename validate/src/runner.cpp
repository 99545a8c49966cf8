#include "runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "context.h"
#include "process_figures.h"
#include "report.h"
#include "trace.h"
#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/failure.h"
#include "hostkit/utf.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace validate {

namespace {

std::string one_line(std::string text)
{
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// What one child may add to the module log.
constexpr size_t log_limit = 64 * 1024;

// Appends what the child printed, at most log_limit bytes of it, to the
// module log under a heading naming the child.
void keep_output(const std::filesystem::path &output, const Options &options, const std::string &label)
{
    if (options.module_log_path.empty()) return;
    std::ifstream in(output, std::ios::binary);
    std::string text(log_limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    const bool more = in.peek() != std::char_traits<char>::eof();
    if (text.empty()) return;
    std::ofstream log(options.module_log_path, std::ios::app | std::ios::binary);
    log << "== " << label << "\n" << text << (text.back() == '\n' ? "" : "\n");
    if (more) log << "== (cut at " << log_limit / 1024 << " KiB)\n";
}

std::string seconds_text(double seconds)
{
    std::ostringstream text;
    text << seconds;
    return text.str();
}

Status status_of(const std::string &text)
{
    for (const Status status : {Status::passed, Status::failed, Status::skipped, Status::warning,
                                Status::crashed, Status::timed_out})
        if (text == status_text(status)) return status;
    return Status::failed;
}

// Runs this program as a child on `arguments` (plus the result and trace
// files) and turns how it ended into an outcome.
Outcome run_child(std::vector<std::string> arguments, const Options &options, const std::string &label)
{
    static int serial = 0;
    const std::string stem = "dovrel-validate-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path result = folder / (stem + ".txt"), trace_file = folder / (stem + ".trace"),
                                output = folder / (stem + ".out");
    std::filesystem::remove(result);
    const SharedTrace trace(trace_file.string(), true);
    arguments.insert(arguments.end(),
                     {"--result-file", result.string(), "--trace-file", trace_file.string(), "--seed",
                      std::to_string(options.seed), "--conversion-library", options.conversion_path});
    if (!options.declare_path.empty()) arguments.insert(arguments.end(), {"--declare", options.declare_path});
    arguments.push_back(options.module_path);
    // The exports that hung in an earlier check of this run: a later call
    // of one of them is taken for the same hang sooner.
    static std::set<std::string> hung_exports;
    ChildRun run;
    run.arguments = arguments;
    run.timeout_seconds = options.timeout_seconds;
    run.call_timeout_seconds = options.call_timeout_seconds;
    run.call_timeout_after_hang_seconds = std::min(options.call_timeout_seconds, std::max(2.0, options.call_timeout_seconds / 5));
    run.hung_exports = &hung_exports;
    run.trace = trace.record();
    run.output_path = output.string();
    const ChildEnd end = run_self(run);
    const std::string last = trace.last();
    if (end.timed_out && !export_of(last).empty()) hung_exports.insert(export_of(last));
    keep_output(output, options, label);

    std::ifstream file(result);
    std::string status, reason;
    const bool written = static_cast<bool>(std::getline(file, status));
    std::getline(file, reason);
    file.close();
    std::error_code ignored;
    std::filesystem::remove(result, ignored);
    std::filesystem::remove(output, ignored);
    std::filesystem::remove(trace_file, ignored);
    const std::string during = last.empty() ? "" : ", last " + last;
    if (end.timed_out)
        return {Status::timed_out,
                end.call_hung ? "a call into the module made no progress for " +
                                    seconds_text(end.call_seconds) + " s (a hang)" + during
                              : "did not finish within " + seconds_text(options.timeout_seconds) +
                                    " s (a hang)" + during};
    if (!written) {
        if (end.exited)
            return {Status::crashed, "the process ended with exit status " + std::to_string(end.exit_code) +
                                         " before the check did" + during};
        return {Status::crashed, end.how + during};
    }
    Outcome outcome{status_of(status), reason};
    if (outcome.status == Status::crashed) outcome.reason += during;
    return outcome;
}

// The probe: the module's first load, its registration and family, and
// its unload. Only what the module does to the process fails it; a family
// that cannot be learnt is left to the checks.
Outcome probe_in_process(const Options &options)
{
    Context context(options, "load");
    watch_hardware_faults();
    const auto faulted = [](const char *when) -> std::optional<Outcome> {
        const uint32_t code = hardware_fault();
        if (code == 0) return std::nullopt;
        char text[160];
        std::snprintf(text, sizeof text,
                      "crashed (exception 0x%08X) while %s the module; the system's loader caught it", code, when);
        return Outcome{Status::crashed, text};
    };
    Outcome outcome;
    try {
        const int64_t threads_before = thread_count();
        try {
            context.module();
        } catch (const CheckFailed &) {
            if (auto crash = faulted("loading")) return *crash;
            throw;
        }
        if (auto crash = faulted("loading")) return *crash;
        try {
            hostkit::ErrorWindow window;
            context.register_host(window);
            const Family &family = context.family();
            outcome.reason = "family " + hostkit::utf8(family.name) + ", " +
                             std::to_string(family.variants.size()) + " variants";
        } catch (const std::runtime_error &error) {
            outcome.reason = std::string("family not learnt: ") + error.what();
        }
        context.unload();
        if (auto crash = faulted("unloading")) return *crash;
        // A thread of the module's that outlives its unload runs code
        // that is gone; give one that is ending a moment.
        int64_t threads_after = thread_count();
        for (int i = 0; i < 20 && threads_after > threads_before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            threads_after = thread_count();
        }
        require(threads_after <= threads_before,
                std::to_string(threads_after - threads_before) +
                    " threads that the module started are still running after it was unloaded");
    } catch (const CheckFailed &failure) {
        outcome = {Status::failed, failure.what()};
    } catch (const CheckSkipped &skip) {
        outcome = {Status::passed, skip.what()};
    }
    return outcome;
}

// What the registry says a check needs and this run cannot give.
std::optional<Outcome> unmet_needs(const Check &check)
{
    if ((check.needs & needs_memory_figures) != 0 && !memory_figures_meaningful())
        return Outcome{Status::skipped, "a sanitizer's allocator keeps freed memory"};
    return std::nullopt;
}

} // namespace

Outcome run_in_process(const Check &check, const Options &options)
{
    if (auto unmet = unmet_needs(check)) return *unmet;
    Outcome outcome;
    Context context(options, check.name);
    const auto body = [&] {
        try {
            check.run(context);
            if (!context.warning().empty()) outcome = {Status::warning, context.warning()};
        } catch (const CheckFailed &failure) {
            outcome = {Status::failed, failure.what()};
        } catch (const CheckSkipped &skip) {
            outcome = {Status::skipped, skip.what()};
        } catch (const std::exception &error) {
            outcome = {Status::failed, std::string("ended with an exception: ") + error.what()};
        }
    };
    // A failure of the module that no check expected ends the check, not
    // the validator.
    if (const auto code = hostkit::failure_of(body)) {
        char text[80];
        const bool failure = *code == DOVREL_FAILURE_RANGE || *code == DOVREL_FAILURE_OVERFLOW;
        std::snprintf(text, sizeof text,
                      failure ? "ended with an unexpected failure 0x%08X" : "crashed (exception 0x%08X)",
                      *code);
        outcome = {failure ? Status::failed : Status::crashed, text};
    }
    outcome.reason = one_line(outcome.reason);
    return outcome;
}

Outcome run_in_child(const Check &check, const Options &options)
{
    if (auto unmet = unmet_needs(check)) return *unmet;
    return run_child({"--run-check", check.name}, options, check.name);
}

ProbeResult probe_module(const Options &options)
{
    ProbeResult result;
    // Whether the system can load the file at all is asked of the child
    // too: loading it runs the module's code.
    result.outcome = options.in_process ? probe_in_process(options)
                                        : run_child({"--run-probe", "load"}, options, "load");
    const std::string refused = Context::cannot_load;
    if (result.outcome.status == Status::failed && result.outcome.reason.rfind(refused, 0) == 0) {
        result.loadable = false;
        result.outcome.reason.erase(0, refused.size());
    }
    return result;
}

int run_as_child(const Options &options)
{
    prepare_child(options.result_path);
    const SharedTrace trace(options.trace_path, false);
    set_trace(trace.record());
    const auto finish = [&](const Outcome &outcome) {
        std::ofstream file(options.result_path);
        file << status_text(outcome.status) << "\n" << one_line(outcome.reason) << "\n";
        file.close();
        // The module may have left threads blocked in it; they must not
        // keep the child alive.
        std::fflush(nullptr);
        std::_Exit(0);
    };
    if (!options.run_probe.empty()) finish(probe_in_process(options));
    for (const Check &check : checks())
        if (check.name == options.run_check) finish(run_in_process(check, options));
    std::fprintf(stderr, "no check named %s\n", options.run_check.c_str());
    return 2;
}

} // namespace validate
