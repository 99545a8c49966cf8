// What the error-channel window does with each message, the same on every
// platform; src/posix and src/win32 make the window itself.
#include "hostkit/error_window.h"

#include <algorithm>
#include <mutex>

#include "error_window_state.h"

namespace hostkit {

namespace {
// Stands for a buffer unit that has not been written. The buffer is filled with it when a report
// begins, so any other value found later shows a write.
constexpr char16_t untouched = u'\xFFFF';
}

// Follows a report through its three messages, phase 0 to 1 to 2 and back to 0. A message out of
// order is noted as a fault but still sets its phase, so the checks fall into step again with the
// next report. The reply is 0 except for DOVREL_WM_ERROR_BUFFER, which may get the buffer's
// address.
intptr_t ErrorWindow::State::handle(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // The hook is copied under the mutex and called after its release. It may therefore use the
    // window's own methods, such as texts(), which lock the same non-recursive mutex.
    std::function<void(uint32_t)> call_hook;
    intptr_t reply = 0;
    {
        std::lock_guard guard(mutex);
        const auto fault = [&](std::string what) {
            // Only the first ten faults are kept, so a long run that keeps failing does not grow
            // the list.
            if (faults.size() < 10) faults.push_back(std::move(what));
        };
        const auto address = reinterpret_cast<uintptr_t>(buffer);
        if (keep_log) messages.push_back({message, wparam, lparam});
        switch (message) {
        case DOVREL_WM_ERROR_BUFFER:
            if (phase != 0) fault("a report began inside another");
            if (wparam != DOVREL_ERROR_WPARAM || lparam != 0)
                fault("WM_USER + 5 came with wParam " + std::to_string(wparam) + ", lParam " +
                      std::to_string(lparam));
            phase = 1;
            std::fill(std::begin(buffer), std::end(buffer), untouched);
            // Remembers how this report was answered, as set_null_reply may change the setting
            // before the report's text arrives.
            replied_null = null_reply;
            reply = null_reply ? 0 : static_cast<intptr_t>(address);
            break;
        case DOVREL_WM_ERROR_TEXT: {
            if (phase != 1) fault("WM_USER + 4 out of order");
            phase = 2;
            // After a null reply the reporter has no buffer and there is no text to read. A
            // changed unit then means a write through an address handed out earlier.
            if (replied_null) {
                if (std::any_of(std::begin(buffer), std::end(buffer),
                                [](char16_t unit) { return unit != untouched; }))
                    fault("a report wrote into the buffer of an earlier report");
                break;
            }
            if (wparam != address || lparam != 0) fault("WM_USER + 4 without the buffer");
            // The reporter may use the first DOVREL_ERROR_BUFFER_UNITS units; those behind them
            // must still be untouched. If no zero is found, zero equals end and the text is taken
            // as all the permitted units.
            const auto end = std::begin(buffer) + DOVREL_ERROR_BUFFER_UNITS;
            const auto zero = std::find(std::begin(buffer), end, u'\0');
            if (zero == end) fault("a report's text does not end within 46 units");
            if (std::any_of(end, std::end(buffer), [](char16_t unit) { return unit != untouched; }))
                fault("a report wrote past 46 units");
            const std::u16string text(std::begin(buffer), zero);
            // Counted even when no log is kept, so text_counts() still works after
            // set_keep_log(false).
            ++counts[text];
            if (keep_log) texts.push_back(text);
            break;
        }
        case DOVREL_WM_ERROR_DONE:
            if (phase != 2) fault("WM_USER + 6 out of order");
            if (!replied_null && (wparam != address || lparam != 0))
                fault("WM_USER + 6 without the buffer");
            phase = 0;
            break;
        default: break;
        }
        call_hook = hook;
    }
    if (call_hook) call_hook(message);
    return reply;
}

std::vector<std::u16string> ErrorWindow::texts() const
{
    std::lock_guard guard(state_->mutex);
    return state_->texts;
}

std::map<std::u16string, long> ErrorWindow::text_counts() const
{
    std::lock_guard guard(state_->mutex);
    return state_->counts;
}

std::vector<ChannelMessage> ErrorWindow::messages() const
{
    std::lock_guard guard(state_->mutex);
    return state_->messages;
}

std::vector<std::string> ErrorWindow::faults() const
{
    std::lock_guard guard(state_->mutex);
    std::vector<std::string> all = state_->faults;
    // Added to the copy only: a report that is merely under way during this call leaves no lasting
    // fault.
    if (state_->phase != 0) all.push_back("a report left unfinished");
    return all;
}

// Leaves the phase, the buffer and the settings alone, so a report under way can finish without
// being taken for one out of order.
void ErrorWindow::clear()
{
    std::lock_guard guard(state_->mutex);
    state_->texts.clear();
    state_->counts.clear();
    state_->messages.clear();
    state_->faults.clear();
}

void ErrorWindow::set_null_reply(bool null_reply)
{
    std::lock_guard guard(state_->mutex);
    state_->null_reply = null_reply;
}

void ErrorWindow::set_keep_log(bool keep_log)
{
    std::lock_guard guard(state_->mutex);
    state_->keep_log = keep_log;
}

void ErrorWindow::on_message(std::function<void(uint32_t)> hook)
{
    std::lock_guard guard(state_->mutex);
    state_->hook = std::move(hook);
}

} // namespace hostkit
