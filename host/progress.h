// A progress bar with the simulated time, on a terminal only, and only
// for a run that takes more than about a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class Progress {
public:
    // `stream` gets the bar when it is a terminal and the bar is `wanted`.
    Progress(std::FILE *stream, int64_t steps, double step_length, bool wanted = true);
    ~Progress() { clear(); }

    // Called at every step; looks at the clock only now and then.
    void update(int64_t step)
    {
        if (enabled_ && (step & 0x3FF) == 0) redraw(step);
    }
    // Removes the bar, e.g. before a table row goes to the same terminal.
    void clear();

private:
    void redraw(int64_t step);

    std::FILE *stream_;
    bool enabled_;
    bool shown_ = false;
    int64_t steps_;
    double step_length_;
    std::chrono::steady_clock::time_point started_, drawn_;
};

} // namespace host
