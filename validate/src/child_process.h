// Running the validator itself as a child process with a time limit, so
// that a crash or a hang in the module fails one check and not the run.
// The child runs in a process group (a job object on Windows) of its own,
// which goes with it, so that processes the module starts do not outlive
// it; its own output goes to a file, never into the report.
#pragma once

#include <chrono>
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
    const TraceRecord *trace = nullptr; // the child's record, when traced
    std::string output_path;            // the child's stdout and stderr
};

struct ChildEnd {
    bool timed_out = false; // the time limit or the call limit ran out
    bool call_hung = false; // it was the call limit
    bool exited = false;    // ended by itself (exit_code is valid)
    int exit_code = 0;
    std::string how;        // in words, when it did not exit normally
};

ChildEnd run_self(const ChildRun &run);

// In a child: make a crash end the process at once, without a debugger or
// a dialog, after writing `result_path` (Windows writes the code into it),
// and bound what the module may write to its output.
void prepare_child(const std::string &result_path);

// In a child: notes the first hardware fault (an access violation, an
// illegal instruction, ...) from now on, even one that the system's loader
// catches and hides, as Windows does in a library's start and end code.
// Elsewhere such a fault ends the process, and nothing is noted.
void watch_hardware_faults();
// The code of the fault noted, 0 for none.
uint32_t hardware_fault();

// Watches a child's trace for a call that makes no progress.
class CallWatch {
public:
    CallWatch(const TraceRecord *trace, double seconds)
        : trace_(trace), limit_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(seconds))),
          since_(std::chrono::steady_clock::now())
    {
    }
    // True once a call has been in progress for the limit without any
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
        return now - since_ >= limit_;
    }

private:
    const TraceRecord *trace_;
    std::chrono::steady_clock::duration limit_;
    std::chrono::steady_clock::time_point since_;
    uint64_t started_ = 0, finished_ = 0;
};

} // namespace validate
