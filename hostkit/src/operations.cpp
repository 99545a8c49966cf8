/*
 * Runs operations in sequence or on many threads and checks their outcomes. learn_reports stores
 * with each operation the error reports one run of it causes, and run_concurrently adds these up
 * as reports_due for every run it makes. The reports must therefore be learned before the
 * concurrent run.
 */
#include "hostkit/operations.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace hostkit {

std::vector<std::string> outcomes(const std::vector<Operation> &ops)
{
    std::vector<std::string> all;
    all.reserve(ops.size());
    for (const Operation &op : ops) all.push_back(op.run());
    return all;
}

void learn_reports(std::vector<Operation> &ops, const ErrorWindow &window)
{
    for (Operation &op : ops) {
        // The window's counts are running totals, so the operation's share is the difference: 3
        // before and 5 after give 2. Anything else reporting to this window meanwhile would be
        // counted too.
        const std::map<std::u16string, long> before = window.text_counts();
        op.run();
        op.reports.clear();
        for (const auto &[text, count] : window.text_counts()) {
            const auto earlier = before.find(text);
            const long added = count - (earlier == before.end() ? 0 : earlier->second);
            if (added != 0) op.reports[text] = added;
        }
    }
}

long report_count(const ErrorWindow &window)
{
    long reports = 0;
    for (const auto &[text, count] : window.text_counts()) reports += count;
    return reports;
}

namespace {
// Shared with the detached threads, which may outlive the caller.
struct Shared {
    std::mutex mutex;
    ConcurrentRun run;
    // Threads that have not yet added their results to run.
    int running = 0;
};
} // namespace

// Gives each lane a thread that goes round its operations until `duration` is over, then waits at
// most `grace` longer. Threads still busy by then are counted in unfinished, and their calls are
// absent from the totals.
ConcurrentRun run_concurrently(std::vector<Lane> lanes, std::chrono::duration<double> duration,
                               std::chrono::duration<double> grace)
{
    using clock = std::chrono::steady_clock;
    auto shared = std::make_shared<Shared>();
    // Set before the first thread starts, since a quick one may count it down at once.
    shared->running = static_cast<int>(lanes.size());
    const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(duration);
    for (Lane &lane : lanes)
        std::thread([shared, until, lane = std::make_shared<Lane>(std::move(lane))] {
            ConcurrentRun mine;
            // An empty lane ends here, before the division by its size. The clock is read between
            // calls only, so a call once begun runs to its end.
            for (size_t i = lane->start; !lane->ops.empty() && clock::now() < until; ++i) {
                // Start 2 with three operations gives 2, 0, 1, 2 and so on.
                const size_t k = i % lane->ops.size();
                const Operation &op = lane->ops[k];
                const bool same = op.run() == lane->expected[k];
                ++mine.calls;
                for (const auto &[text, count] : op.reports) mine.reports_due[text] += count;
                // The old count is tested, so the name is taken at the lane's first mismatch only.
                if (!same && mine.mismatches++ == 0) mine.first_mismatch = op.name;
            }
            std::lock_guard guard(shared->mutex);
            ConcurrentRun &total = shared->run;
            total.calls += mine.calls;
            // Must come before the mismatches are added: the name is kept from the first lane to
            // finish with a mismatch.
            if (total.mismatches == 0) total.first_mismatch = mine.first_mismatch;
            total.mismatches += mine.mismatches;
            for (const auto &[text, count] : mine.reports_due) total.reports_due[text] += count;
            --shared->running;
        }).detach();

    const auto deadline = until + std::chrono::duration_cast<clock::duration>(grace);
    for (;;) {
        {
            std::lock_guard guard(shared->mutex);
            if (shared->running == 0 || clock::now() >= deadline) {
                // Copied under the mutex, as unfinished threads may still add to the shared totals
                // later.
                ConcurrentRun result = shared->run;
                result.unfinished = shared->running;
                return result;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace hostkit
