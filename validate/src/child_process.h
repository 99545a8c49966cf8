// Running the validator itself as a child process with a time limit, so
// that a crash or a hang in the module fails one check and not the run.
#pragma once

#include <string>
#include <vector>

namespace validate {

struct ChildEnd {
    bool timed_out = false;
    bool exited = false;  // ended by itself (exit_code is valid)
    int exit_code = 0;
    std::string how;      // in words, when it did not exit normally
};

// Runs this program with `arguments` (without the program's name) and
// waits up to `timeout_seconds`; a child that runs longer is killed.
ChildEnd run_self(const std::vector<std::string> &arguments, double timeout_seconds);

// In a child: make a crash end the process at once, without a debugger or
// a dialog, after writing `crash_result` (Windows writes the code into it).
void prepare_child(const std::string &result_path);

} // namespace validate
