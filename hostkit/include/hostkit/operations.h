// Operations: calls of the module's exports on data of their own, each
// giving its outcome as bytes, and a run of them on many threads at once
// whose outcomes must equal those of the same calls made alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/error_window.h"

namespace hostkit {

struct Operation {
    std::string name;
    std::function<std::string()> run; // the outcome, as bytes
    // The error reports that one run sends, by text.
    std::map<std::u16string, long> reports = {};
};

// Values and texts as outcome bytes.
template <class T>
std::string outcome_bytes(const T &value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}
inline std::string outcome_bytes(std::u16string_view text)
{
    return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}
inline std::string outcome_bytes(const std::u16string &text)
{
    return outcome_bytes(std::u16string_view(text));
}

// Runs each operation once, in order, and gives the outcomes.
std::vector<std::string> outcomes(const std::vector<Operation> &ops);

// Runs each operation once and sets its reports to what `window` received
// meanwhile. The module must be registered with the window, and the window
// handle the reports on this thread or one of its own.
void learn_reports(std::vector<Operation> &ops, const ErrorWindow &window);

// The reports that arrived at `window`, all texts together.
long report_count(const ErrorWindow &window);

// One thread's share of a concurrent run: it goes round `ops` from
// `start`, comparing each outcome with `expected` at the same index.
struct Lane {
    std::vector<Operation> ops;
    std::vector<std::string> expected;
    size_t start = 0;
};

struct ConcurrentRun {
    long calls = 0;
    long mismatches = 0;
    std::string first_mismatch;                   // the operation's name
    std::map<std::u16string, long> reports_due;   // what the runs were to send
    int unfinished = 0; // threads still in a call after the grace time: a deadlock
};

// Runs every lane on a thread of its own for `duration`, then waits up to
// `grace` for the threads to end. The threads are detached, so that one
// that never returns from the module does not keep the caller; it then
// counts as unfinished.
ConcurrentRun run_concurrently(std::vector<Lane> lanes, std::chrono::duration<double> duration,
                               std::chrono::duration<double> grace);

} // namespace hostkit
