// Window messages and library lookups outside Windows.
#include <dlfcn.h>

#include "platform/boundary.h"
#include "platform/platform.h"

namespace dovrel::platform {

intptr_t send_message(dovrel_window window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    const auto *host = static_cast<const dovrel_posix_window *>(window);
    if (host == nullptr || host->send == nullptr) return 0;
    // An export that the host's callback calls is a call of its own.
    struct HostFrames {
        unsigned calls = nested_calls;
        HostFrames() noexcept { nested_calls = 0; }
        ~HostFrames() { nested_calls = calls; }
    } host_frames;
    return host->send(host->context, message, wparam, lparam);
}

void *find_function(dovrel_module module, const char *name) noexcept
{
    if (module == nullptr) return nullptr;
    return dlsym(module, name);
}

} // namespace dovrel::platform
