// Running the validator itself as a child process with a time limit, so
// that a crash or a hang in the module fails one check and not the run.
// The child runs in a process group (a job object on Windows) of its own,
// which goes with it, and natively the validator is the subreaper of what
// the child starts, so that no process the module starts outlives its
// check, also one that left the group. Its output goes through a pipe that
// the validator drains while it runs, keeping only the first part, never
// into the report.
//
// The child's result comes back through a pipe of its own, whose handle
// and a token the validator writes to the child's standard input, which
// the child reads before any of the module's code runs: nothing on the
// command line names it. The result counts only when it carries the token
// and the child then ends normally.
#pragma once

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "trace.h"

namespace validate {

struct ChildRun {
    std::vector<std::string> arguments; // without the program's name
    double timeout_seconds = 60;
    // An export call in progress for this long, with no other call
    // starting or ending meanwhile, is a hang.
    double call_timeout_seconds = 15;
    // The limit instead for a call of an export in `hung_exports`.
    double call_timeout_after_hang_seconds = 3;
    const std::set<std::string> *hung_exports = nullptr;
    const TraceRecord *trace = nullptr; // the child's record, when traced
    std::string token;                  // handed to the child with the result channel
};

// What one child's output may take; the rest is read and dropped.
constexpr size_t output_kept = 64 * 1024;

struct ChildEnd {
    bool timed_out = false; // the time limit or the call limit ran out
    bool call_hung = false; // it was the call limit
    double call_seconds = 0; // the call limit that ran out
    bool exited = false;    // ended by itself (exit_code is valid)
    int exit_code = 0;
    std::string how;        // in words, when it did not exit normally
    std::string record;     // what came through the result channel
    std::string output;     // the first output_kept bytes of its stdout and stderr
    uint64_t output_bytes = 0;  // all it printed
    int stray_processes = 0; // processes of the child's still running once it ended
};

ChildEnd run_self(const ChildRun &run);

// In a child: make a crash end the process at once, without a debugger or
// a dialog.
void prepare_child();

// In a child, before the module is loaded: the result channel and token
// that the validator wrote to the standard input, which then reads the
// null device. False when there is none (a child started by hand).
struct ResultChannel {
    std::string token;
    intptr_t handle = -1;
};
bool take_result_channel(ResultChannel &channel);
// Writes `text` whole to the channel.
void send_result(const ResultChannel &channel, const std::string &text);

// In a child: notes the first hardware fault (an access violation, an
// illegal instruction, ...) from now on, even one that the system's loader
// catches and hides, as Windows does in a library's start and end code.
// Elsewhere such a fault ends the process, and nothing is noted.
void watch_hardware_faults();
// The code of the fault noted, 0 for none.
uint32_t hardware_fault();

// The export named by a trace entry "calling X(...)" ("" for another).
std::string export_of(const std::string &entry);

// Watches a child's trace for a call that makes no progress. A call of an
// export that has hung before in this run gets the shorter limit.
class CallWatch {
public:
    CallWatch(const TraceRecord *trace, double seconds, double seconds_after_hang,
              const std::set<std::string> *hung_exports)
        : trace_(trace), seconds_(seconds), short_seconds_(seconds_after_hang),
          limit_(duration_of(seconds)), short_limit_(duration_of(seconds_after_hang)),
          hung_exports_(hung_exports), since_(std::chrono::steady_clock::now())
    {
    }
    // True once a call has been in progress for its limit without any
    // call starting or ending.
    bool hung()
    {
        if (trace_ == nullptr) return false;
        const uint64_t started = trace_->started.load(), finished = trace_->finished.load();
        const auto now = std::chrono::steady_clock::now();
        if (started != started_ || finished != finished_ || started == finished) {
            started_ = started;
            finished_ = finished;
            since_ = now;
            return false;
        }
        if (now - since_ >= limit_) {
            applied_ = seconds_;
            return true;
        }
        if (now - since_ < short_limit_ || hung_exports_ == nullptr || hung_exports_->empty()) return false;
        // The entry is read while the child may write it; a torn read
        // names no export and only keeps the longer limit.
        char entry[sizeof trace_->last + 1] = {};
        std::memcpy(entry, trace_->last, sizeof trace_->last);
        if (hung_exports_->count(export_of(entry)) == 0) return false;
        applied_ = short_seconds_;
        return true;
    }
    // The limit that ran out.
    double applied_seconds() const { return applied_; }

private:
    static std::chrono::steady_clock::duration duration_of(double seconds)
    {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
    const TraceRecord *trace_;
    double seconds_, short_seconds_, applied_ = 0;
    std::chrono::steady_clock::duration limit_, short_limit_;
    const std::set<std::string> *hung_exports_;
    std::chrono::steady_clock::time_point since_;
    uint64_t started_ = 0, finished_ = 0;
};

} // namespace validate
