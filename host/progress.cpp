/*
 * Draws a one-line progress bar over itself and wipes it again. redraw() returns early until both
 * time limits have passed, then paints the line and sets shown_; clear() blanks that line only if
 * shown_ is set, so it can be called at any time.
 */
#include "console.h"
#include "progress.h"

#include "platform.h"
#include "si_text.h"

namespace host {
namespace {

constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr int bar_width = 30;
constexpr int line_width = 79;

} // namespace

Progress::Progress(std::FILE *stream, int64_t steps, double step_length, bool wanted)
    : stream_(stream), enabled_(wanted && steps > 0 && platform::is_terminal(stream)), steps_(steps),
      step_length_(step_length), started_(std::chrono::steady_clock::now()), drawn_(started_)
{
}

void Progress::redraw(int64_t step)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - started_ < quiet_start || now - drawn_ < redraw_interval) return;
    drawn_ = now;
    // The constructor enables the bar only for steps_ above 0, so this never divides by zero. Step
    // 1024 of 5000 gives 0.2048: 6 of 30 marks and 20 %.
    const double done = static_cast<double>(step) / static_cast<double>(steps_);
    const int filled = static_cast<int>(done * bar_width);
    std::string line = "[" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "] ";
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d %%", static_cast<int>(done * 100));
    line += percent;
    line += "  t = " + si_text(static_cast<double>(step) * step_length_, "s") + " of " +
            si_text(static_cast<double>(steps_) * step_length_, "s");
    // Carriage return and blanks, no terminal escapes: this works in any
    // console.
    print_to(stream_, "\r%-*s", line_width, line.c_str());
    // The line has no newline, so a buffered stream could hold it back.
    std::fflush(stream_);
    shown_ = true;
}

void Progress::clear()
{
    if (!shown_) return;
    print_to(stream_, "\r%*s\r", line_width, "");
    std::fflush(stream_);
    shown_ = false;
}

} // namespace host
