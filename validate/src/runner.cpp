#include "runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "context.h"
#include "dovrel/dovrel.h"
#include "hostkit/failure.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace validate {

namespace {

const char *status_word(Status status)
{
    switch (status) {
    case Status::passed: return "passed";
    case Status::failed: return "failed";
    case Status::skipped: return "skipped";
    case Status::warning: return "warning";
    }
    return "failed";
}

std::string one_line(std::string text)
{
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

Outcome run_in_process(const Check &check, const Options &options)
{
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
        std::snprintf(text, sizeof text,
                      *code == DOVREL_FAILURE_RANGE || *code == DOVREL_FAILURE_OVERFLOW
                          ? "ended with an unexpected failure 0x%08X"
                          : "crashed (exception 0x%08X)",
                      *code);
        outcome = {Status::failed, text};
    }
    outcome.reason = one_line(outcome.reason);
    return outcome;
}

Outcome run_in_child(const Check &check, const Options &options)
{
    static int serial = 0;
    const std::filesystem::path result =
        std::filesystem::temp_directory_path() /
        ("dovrel-validate-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".txt");
    std::filesystem::remove(result);
    std::vector<std::string> arguments = {"--run-check", check.name, "--result-file",
                                          result.string(), "--seed", std::to_string(options.seed),
                                          "--conversion-library", options.conversion_path,
                                          options.module_path};
    const ChildEnd end = run_self(arguments, options.timeout_seconds);

    Outcome outcome;
    std::ifstream file(result);
    std::string status, reason;
    const bool written = static_cast<bool>(std::getline(file, status));
    std::getline(file, reason);
    file.close();
    std::filesystem::remove(result);
    if (end.timed_out) {
        std::ostringstream text;
        text << "did not finish within " << options.timeout_seconds << " s (a hang)";
        return {Status::failed, text.str()};
    }
    if (!written) {
        const std::string how = end.exited ? "ended with exit status " +
                                                 std::to_string(end.exit_code) + " and no result"
                                           : end.how;
        return {Status::failed, how};
    }
    outcome.status = status == "passed"    ? Status::passed
                     : status == "skipped" ? Status::skipped
                     : status == "warning" ? Status::warning
                                           : Status::failed;
    outcome.reason = reason;
    return outcome;
}

int run_as_child(const Options &options)
{
    prepare_child(options.result_path);
    for (const Check &check : checks()) {
        if (check.name != options.run_check) continue;
        const Outcome outcome = run_in_process(check, options);
        std::ofstream file(options.result_path);
        file << status_word(outcome.status) << "\n" << outcome.reason << "\n";
        file.close();
        // The module may have left threads blocked in it; they must not
        // keep the child alive.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    std::fprintf(stderr, "no check named %s\n", options.run_check.c_str());
    return 2;
}

const char *status_text(Status status) { return status_word(status); }

} // namespace validate
