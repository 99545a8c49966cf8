// The recording side of the error-channel window, shared by the platform
// parts that make the window.
#pragma once

#include <mutex>

#include "hostkit/error_window.h"

namespace hostkit {

struct ErrorWindow::State {
    // Handles one message of the channel and returns the reply.
    intptr_t handle(uint32_t message, uintptr_t wparam, intptr_t lparam);

    mutable std::mutex mutex;
    std::vector<std::u16string> texts;
    std::map<std::u16string, long> counts;
    std::vector<ChannelMessage> messages;
    std::vector<std::string> faults;
    int phase = 0; // 0 between reports, 1 after WM_USER + 5, 2 after WM_USER + 4
    bool null_reply = false;
    bool replied_null = false;
    bool keep_log = true;
    std::function<void(uint32_t)> hook;
    char16_t buffer[ErrorWindow::buffer_units] = {};
};

} // namespace hostkit
