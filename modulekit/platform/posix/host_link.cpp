// Window messages, library lookups and library calls outside Windows.
#include <dlfcn.h>

#include "platform/boundary.h"
#include "platform/platform.h"

namespace dovrel::platform {

intptr_t send_message(dovrel_window window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    const auto *host = static_cast<const dovrel_posix_window *>(window);
    if (host == nullptr || host->send == nullptr) return 0;
    // An exception that leaves the host's callback is the host's. While
    // the callback runs, a failure handler must not jump past this frame
    // (dovrel_host_callback_frame).
    struct HostFrames {
        const void *const outer = thread_calls.host_callback;
        bool returned = false;
        HostFrames() { thread_calls.host_callback = this; }
        HostFrames(const HostFrames &) = delete;
        HostFrames &operator=(const HostFrames &) = delete;
        ~HostFrames()
        {
            thread_calls.host_callback = outer;
            if (!returned) thread_calls.host_exception = true;
        }
    } host_frames;
    const intptr_t reply = host->send(host->context, message, wparam, lparam);
    host_frames.returned = true;
    return reply;
}

void *find_function(dovrel_module module, const char *name) noexcept
{
    if (module == nullptr) return nullptr;
    return dlsym(module, name);
}

// Outside Windows a failure inside the library is a C++ exception, which
// unwinds through the caller's cleanup by itself.
double call_str_vix_to_float(dovrel_str_vix_to_float_fn function, const char16_t *text)
{
    return function(text);
}

uint8_t call_str_to_str_vix(dovrel_str_to_str_vix_fn function, char16_t *text, int32_t max_length)
{
    return function(text, max_length);
}

} // namespace dovrel::platform
