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

// Each language's operations whose results do not depend on what another
// language's calls did before them (TypeCompoVisual and NumChgCompo read
// the current language): those that give the same result when the
// languages' calls alternate on one thread.
struct LanguageOperations {
    uint16_t language;
    std::vector<Operation> ops;
    std::vector<std::string> expected;
};

RegisterCheck languages(
    "threads.languages",
    "8 threads calling in different languages at once for 1 s: each thread's texts are in its "
    "own language",
    [](Context &context) {
        auto window = std::make_shared<hostkit::ErrorWindow>(hostkit::ErrorWindow::Pump::own_thread);
        window->set_keep_log(false);
        std::vector<uint16_t> codes = module_languages(context);
        if (codes.size() < 2) throw CheckSkipped("the module has texts in one language only");
        if (codes.size() > 4) codes.resize(4);
        context.register_host(*window, codes.front());
        auto sets = std::make_shared<std::vector<LanguageOperations>>();
        for (const uint16_t code : codes) {
            LanguageOperations set{code, family_operations(context, *window, code), {}};
            for (const Operation &op : set.ops) set.expected.push_back(op.run());
            sets->push_back(std::move(set));
        }
        // Alternating on one thread: what differs reads the current
        // language and is left out.
        const size_t count = sets->front().ops.size();
        std::vector<bool> kept(count, true);
        for (size_t i = 0; i < count; ++i)
            for (LanguageOperations &set : *sets)
                if (set.ops.size() != count || set.ops[i].run() != set.expected[i]) kept[i] = false;
        for (LanguageOperations &set : *sets) {
            std::vector<Operation> ops;
            std::vector<std::string> expected;
            for (size_t i = 0; i < count && i < set.ops.size(); ++i)
                if (kept[i]) {
                    ops.push_back(set.ops[i]);
                    expected.push_back(set.expected[i]);
                }
            set.ops = std::move(ops);
            set.expected = std::move(expected);
        }
        require(!sets->front().ops.empty(), "no call gives its language's result when languages alternate");
        bool differ = false;
        for (size_t i = 0; i < sets->front().expected.size(); ++i)
            differ = differ || sets->front().expected[i] != sets->back().expected[i];
        if (!differ) throw CheckSkipped("no call that names its language gives texts that differ by language");

        auto tally = std::make_shared<Tally>();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(run_seconds * 1000));
        for (int t = 0; t < thread_count; ++t)
            std::thread([sets, tally, until, t] {
                const LanguageOperations &set = (*sets)[static_cast<size_t>(t) % sets->size()];
                size_t i = static_cast<size_t>(t) * 3;
                while (std::chrono::steady_clock::now() < until) {
                    const size_t k = i % set.ops.size();
                    if (set.ops[k].run() != set.expected[k] && tally->mismatches++ == 0) {
                        std::lock_guard guard(tally->mutex);
                        tally->first_mismatch = set.ops[k].name + " in language " + std::to_string(set.language);
                    }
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
        std::lock_guard guard(tally->mutex);
        require(tally->mismatches == 0, std::to_string(tally->mismatches.load()) +
                                            " results were not in their thread's language, first " +
                                            tally->first_mismatch);
    });

} // namespace
} // namespace validate
