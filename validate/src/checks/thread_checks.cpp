// Threads: eight threads call every export for a bounded time; each
// outcome equals the single-thread outcome, reports never interleave, and
// nothing deadlocks.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "operations.h"

namespace validate {
namespace {

constexpr int thread_count = 8;
constexpr double run_seconds = 1.0;

struct Tally {
    std::atomic<long> calls{0};
    std::atomic<long> mismatches{0};
    std::atomic<size_t> reports_due{0};
    std::atomic<int> running{thread_count};
    std::mutex mutex;
    std::string first_mismatch;
};

RegisterCheck consistency(
    "threads.consistency",
    "8 threads calling every export for 1 s: results equal the single-thread results, no "
    "interleaved report, no deadlock",
    [](Context &context) {
        // The window pumps on a thread of its own, as a host's window
        // thread does; the other threads' reports wait for it.
        auto window = std::make_shared<hostkit::ErrorWindow>(hostkit::ErrorWindow::Pump::own_thread);
        window->set_keep_log(false);
        // One language for all threads (TypeCompoVisual and NumChgCompo
        // read the current one), not English, so that a mix-up shows.
        uint16_t language = 9;
        for (const uint16_t code : module_languages(context))
            if (code != 0 && code != 9) {
                language = code;
                break;
            }
        context.register_host(*window, language);
        auto ops = std::make_shared<std::vector<Operation>>(family_operations(context, *window, language));
        auto expected = std::make_shared<std::vector<std::string>>();
        for (const Operation &op : *ops) expected->push_back(op.run());
        for (size_t i = 0; i < ops->size(); ++i)
            require((*ops)[i].run() == (*expected)[i], (*ops)[i].name + " gives a different result each time");
        require(window->faults().empty(), faults_of(*window));
        window->clear();

        auto tally = std::make_shared<Tally>();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(run_seconds * 1000));
        for (int t = 0; t < thread_count; ++t)
            // Detached: a thread that deadlocks in the module must not keep
            // the check from reporting it.
            std::thread([ops, expected, tally, window, until, t] {
                size_t i = static_cast<size_t>(t) * 7;
                while (std::chrono::steady_clock::now() < until) {
                    const Operation &op = (*ops)[i % ops->size()];
                    if (op.run() != (*expected)[i % ops->size()] && tally->mismatches++ == 0) {
                        std::lock_guard guard(tally->mutex);
                        tally->first_mismatch = op.name;
                    }
                    tally->reports_due += op.reports;
                    ++tally->calls;
                    ++i;
                }
                --tally->running;
            }).detach();
        const auto deadline = until + std::chrono::seconds(30);
        while (tally->running > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        require(tally->running == 0, std::to_string(tally->running.load()) +
                                         " threads did not finish 30 s after their time: a deadlock");
        {
            std::lock_guard guard(tally->mutex);
            require(tally->mismatches == 0, std::to_string(tally->mismatches.load()) +
                                                " results differ from the single-thread ones, first " +
                                                tally->first_mismatch);
        }
        require(window->faults().empty(), faults_of(*window));
        require(report_count(*window) == tally->reports_due,
                std::to_string(report_count(*window)) + " reports arrived, " +
                    std::to_string(tally->reports_due.load()) + " were due");
        require(tally->calls > 0, "no call was made");
    });

} // namespace
} // namespace validate
