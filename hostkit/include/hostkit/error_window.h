// The host window of the error channel. It answers each report as a host
// does (a buffer for WM_USER + 5), records what it receives, and checks
// the channel's order: the three messages of a report in turn, with the
// stated parameters, and never two reports interleaved.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"

namespace hostkit {

// One message that reached the window.
struct ChannelMessage {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

class ErrorWindow {
public:
    // Where the window's messages are handled. On Windows `own_thread`
    // makes a message-only window on a thread of its own that pumps its
    // messages, as a host's window thread does; `caller` makes it on the
    // creating thread, which then handles the sends of other threads only
    // while it waits in a send or a pump of its own. Elsewhere the module
    // calls the window's function on the reporting thread either way.
    enum class Pump { caller, own_thread };

    explicit ErrorWindow(Pump pump = Pump::caller);
    ~ErrorWindow();
    ErrorWindow(const ErrorWindow &) = delete;
    ErrorWindow &operator=(const ErrorWindow &) = delete;

    dovrel_window handle() const;

    // The texts of the reports, read at WM_USER + 4, in order.
    std::vector<std::u16string> texts() const;
    // How often each text arrived (kept even when the log is off).
    std::map<std::u16string, long> text_counts() const;
    std::vector<ChannelMessage> messages() const;
    // What broke the channel's order or the buffer's bounds, in words (at
    // most the first ten); a report left unfinished counts.
    std::vector<std::string> faults() const;
    void clear();

    // Answer WM_USER + 5 with a null buffer.
    void set_null_reply(bool null_reply);
    // Keep the texts and messages in order (on by default); off, only the
    // counts and the faults are kept, for long runs.
    void set_keep_log(bool keep_log);
    // Called after each message has been handled (e.g. to call back into
    // the module from a report).
    void on_message(std::function<void(uint32_t)> hook);

    // The reply buffer: the report's text goes into its first
    // DOVREL_ERROR_BUFFER_UNITS units; the rest is a guard that must stay
    // untouched.
    static constexpr size_t buffer_units = 64;

    struct State;

private:
    std::unique_ptr<State> state_;
    struct Native;
    std::unique_ptr<Native> native_;
};

} // namespace hostkit
