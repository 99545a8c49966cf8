#include "runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "context.h"
#include "description.h"
#include "heap_account.h"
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

// Appends what the child printed (the part kept of it) to the module log
// under a heading naming the child.
void keep_output(const ChildEnd &end, const Options &options, const std::string &label)
{
    if (options.module_log_path.empty() || end.output.empty()) return;
    std::ofstream log(options.module_log_path, std::ios::app | std::ios::binary);
    log << "== " << label << "\n" << end.output << (end.output.back() == '\n' ? "" : "\n");
    if (end.output_bytes > end.output.size())
        log << "== (cut at " << output_kept / 1024 << " KiB of " << end.output_bytes << " bytes)\n";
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
                                Status::crashed, Status::timed_out, Status::not_applicable})
        if (text == status_text(status)) return status;
    return Status::failed;
}

// The first line of the runner's record on the result channel.
const std::string record_heading = "dovrel-validate result ";

// A token that only this process and its child know.
std::string new_token()
{
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[16];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        token += part;
    }
    return token;
}

// The runner's record: its heading with the token, the status and the
// reason, each a line, and nothing after it.
std::optional<Outcome> read_record(const std::string &record, const std::string &token)
{
    std::istringstream lines(record);
    std::string heading, status, reason;
    if (!std::getline(lines, heading) || heading != record_heading + token || !std::getline(lines, status) ||
        !std::getline(lines, reason) || lines.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return Outcome{status_of(status), reason};
}

// What the child's end says when its record does not count.
Outcome unfinished_outcome(const ChildEnd &end, const std::string &record, bool genuine,
                           const Options &options, const std::string &during)
{
    if (end.timed_out)
        return {Status::timed_out,
                end.call_hung ? "a call into the module made no progress for " +
                                    seconds_text(end.call_seconds) + " s (a hang)" + during
                              : "did not finish within " + seconds_text(options.timeout_seconds) +
                                    " s (a hang)" + during};
    const std::string when = genuine ? " after the check's record" : " before the check did";
    if (!genuine && !record.empty())
        return {Status::crashed, "the result channel carried " + std::to_string(record.size()) +
                                     " bytes that the validator did not write (a forged result), and the "
                                     "process ended" +
                                     (end.exited ? " with exit status " + std::to_string(end.exit_code)
                                                 : ": " + end.how) +
                                     during};
    if (end.exited)
        return {Status::crashed,
                "the process ended with exit status " + std::to_string(end.exit_code) + when + during};
    return {Status::crashed, end.how + when + during};
}

// Runs this program as a child on `arguments` (plus the trace file) and
// turns how it ended into an outcome: the child's own record counts only
// when it carries the token and the child then exited with status 0.
Outcome run_child(std::vector<std::string> arguments, const Options &options, const std::string &label)
{
    static int serial = 0;
    const std::string stem = "dovrel-validate-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const std::filesystem::path trace_file = std::filesystem::temp_directory_path() / (stem + ".trace");
    const SharedTrace trace(trace_file.string(), true);
    arguments.insert(arguments.end(), {"--trace-file", trace_file.string(), "--seed", std::to_string(options.seed),
                                       "--conversion-library", options.conversion_path});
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
    run.token = new_token();
    const ChildEnd end = run_self(run);
    const std::string last = trace.last();
    if (end.timed_out && !export_of(last).empty()) hung_exports.insert(export_of(last));
    keep_output(end, options, label);
    std::error_code ignored;
    std::filesystem::remove(trace_file, ignored);

    const std::string during = last.empty() ? "" : ", last " + last;
    const std::optional<Outcome> recorded = read_record(end.record, run.token);
    Outcome outcome = recorded && !end.timed_out && end.exited && end.exit_code == 0
                          ? *recorded
                          : unfinished_outcome(end, end.record, recorded.has_value(), options, during);
    if (outcome.status == Status::crashed && recorded && recorded->status == Status::crashed)
        outcome.reason = recorded->reason + during;
    // What a check leaves behind fails it, whatever it found.
    const auto add = [&](const std::string &finding) {
        if (is_failure(outcome.status)) {
            outcome.reason += "; " + finding;
            return;
        }
        outcome = {Status::failed, finding};
    };
    if (end.output_bytes > output_kept)
        add("the module printed " + std::to_string(end.output_bytes) + " bytes, past the " +
            std::to_string(output_kept / 1024) + " KiB its output may take in a check (the rest was dropped)");
    if (end.stray_processes > 0)
        add(std::to_string(end.stray_processes) + (end.stray_processes == 1 ? " process" : " processes") +
            " that the module started were still running when the check ended (the validator ended them)");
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
    if ((check.needs & needs_heap_accounting) != 0 && !heap_accounting_available())
        return Outcome{Status::skipped, "a sanitizer's allocator cannot be counted"};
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
        } catch (const CheckNotApplicable &unused) {
            outcome = {Status::not_applicable, unused.what()};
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

std::string describe(const Options &options)
{
    if (options.in_process) return describe_module(options);
    const Outcome outcome = run_child({"--run-probe", "describe"}, options, "describe");
    if (outcome.status == Status::passed) return outcome.reason;
    return "<p class=\"failed\">The module could not be described: " + html_escaped(outcome.reason) + "</p>";
}

int run_as_child(const Options &options)
{
    // Before any of the module's code runs.
    ResultChannel channel;
    if (!take_result_channel(channel)) {
        std::fprintf(stderr, "the validator runs this itself\n");
        return 2;
    }
    prepare_child();
    const SharedTrace trace(options.trace_path, false);
    set_trace(trace.record());
    const auto finish = [&](const Outcome &outcome) {
        std::fflush(nullptr);
        send_result(channel, record_heading + channel.token + "\n" + status_text(outcome.status) + "\n" +
                                 one_line(outcome.reason) + "\n");
        // The module may have left threads blocked in it; they must not
        // keep the child alive.
        std::_Exit(0);
    };
    if (options.run_probe == "describe") {
        std::string html;
        if (const auto code = hostkit::failure_of([&] { html = describe_module(options); })) {
            char text[64];
            std::snprintf(text, sizeof text, "the module ended a call with 0x%08X", *code);
            finish({Status::failed, text});
        }
        finish({Status::passed, html});
    }
    if (!options.run_probe.empty()) finish(probe_in_process(options));
    for (const Check &check : checks())
        if (check.name == options.run_check) finish(run_in_process(check, options));
    std::fprintf(stderr, "no check named %s\n", options.run_check.c_str());
    return 2;
}

} // namespace validate
