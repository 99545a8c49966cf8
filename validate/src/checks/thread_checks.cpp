// Threads: eight threads call every export for a bounded time; each
// outcome equals the single-thread outcome, reports never interleave, and
// nothing deadlocks; and threads calling in different languages at once
// each get the texts of their own.
#include <chrono>
#include <memory>

#include "operations.h"

namespace validate {
namespace {

constexpr size_t thread_count = 8;
constexpr std::chrono::duration<double> run_time{1.0};
constexpr std::chrono::duration<double> grace{30.0};

// The window of a concurrent run, on its own pumping thread as a host's
// window thread is. It is not destroyed while a thread may still be in the
// module, which could report to it.
struct RunWindow {
    std::unique_ptr<hostkit::ErrorWindow> window =
        std::make_unique<hostkit::ErrorWindow>(hostkit::ErrorWindow::Pump::own_thread);
    ~RunWindow()
    {
        if (keep) (void)window.release();
    }
    bool keep = false;
};

// Ends the check with what went wrong in a concurrent run.
void require_sound(const hostkit::ConcurrentRun &run, RunWindow &holder, const std::string &mismatch)
{
    holder.keep = run.unfinished != 0;
    require(run.unfinished == 0, std::to_string(run.unfinished) +
                                     " threads did not finish 30 s after their time: a deadlock");
    require(run.mismatches == 0, std::to_string(run.mismatches) + " results " + mismatch + ", first " +
                                     run.first_mismatch);
    require(run.calls > 0, "no call was made");
}

RegisterCheck consistency(
    "threads.consistency",
    "8 threads calling every export for 1 s: results equal the single-thread results, no "
    "interleaved report, no deadlock",
    [](Context &context) {
        RunWindow holder;
        hostkit::ErrorWindow &window = *holder.window;
        window.set_keep_log(false);
        // One language for all threads (TypeCompoVisual and NumChgCompo
        // read the current one), not English, so that a mix-up shows.
        uint16_t language = 9;
        for (const uint16_t code : module_languages(context))
            if (code != 0 && code != 9) {
                language = code;
                break;
            }
        context.register_host(window, language);
        const std::vector<Operation> ops = family_operations(context, window, language);
        const std::vector<std::string> expected = hostkit::outcomes(ops);
        const std::vector<std::string> again = hostkit::outcomes(ops);
        for (size_t i = 0; i < ops.size(); ++i)
            require(again[i] == expected[i], ops[i].name + " gives a different result each time");
        require(window.faults().empty(), faults_of(window));
        window.clear();

        std::vector<hostkit::Lane> lanes;
        for (size_t t = 0; t < thread_count; ++t) lanes.push_back({ops, expected, t * 7});
        const hostkit::ConcurrentRun run = hostkit::run_concurrently(std::move(lanes), run_time, grace);
        require_sound(run, holder, "differ from the single-thread ones");
        require(window.faults().empty(), faults_of(window));
        long due = 0;
        for (const auto &[text, count] : run.reports_due) due += count;
        require(hostkit::report_count(window) == due,
                std::to_string(hostkit::report_count(window)) + " reports arrived, " + std::to_string(due) +
                    " were due");
    });

RegisterCheck languages(
    "threads.languages",
    "8 threads calling in different languages at once for 1 s: each thread's texts are in its "
    "own language",
    [](Context &context) {
        RunWindow holder;
        hostkit::ErrorWindow &window = *holder.window;
        window.set_keep_log(false);
        std::vector<uint16_t> codes;
        for (const uint16_t code : module_languages(context))
            if (code != 0 && codes.size() < 4) codes.push_back(code);
        if (codes.size() < 2) throw CheckSkipped("the module has texts in one language only");
        context.register_host(window, codes.front());
        std::vector<hostkit::Lane> sets;
        for (const uint16_t code : codes) {
            hostkit::Lane set{family_operations(context, window, code), {}, 0};
            set.expected = hostkit::outcomes(set.ops);
            sets.push_back(std::move(set));
        }
        // Alternating on one thread: what differs reads the current
        // language (TypeCompoVisual, NumChgCompo) and is left out, and so
        // is what gives the same in every language.
        const size_t count = sets.front().ops.size();
        std::vector<bool> kept(count, true);
        for (size_t i = 0; i < count; ++i)
            for (hostkit::Lane &set : sets)
                kept[i] = kept[i] && set.ops.size() == count && set.ops[i].run() == set.expected[i];
        bool differ = false;
        for (size_t i = 0; i < count; ++i) differ = differ || (kept[i] && sets.front().expected[i] != sets.back().expected[i]);
        if (!differ) throw CheckSkipped("no call that names its language gives texts that differ by language");
        for (size_t s = 0; s < sets.size(); ++s) {
            hostkit::Lane &set = sets[s];
            std::vector<Operation> ops;
            std::vector<std::string> expected;
            for (size_t i = 0; i < count; ++i)
                if (kept[i]) {
                    ops.push_back(set.ops[i]);
                    ops.back().name += " in language " + std::to_string(codes[s]);
                    expected.push_back(set.expected[i]);
                }
            set.ops = std::move(ops);
            set.expected = std::move(expected);
        }
        std::vector<hostkit::Lane> lanes;
        for (size_t t = 0; t < thread_count; ++t) {
            lanes.push_back(sets[t % sets.size()]);
            lanes.back().start = t * 3;
        }
        require_sound(hostkit::run_concurrently(std::move(lanes), run_time, grace), holder,
                      "were not in their thread's language");
    });

} // namespace
} // namespace validate
