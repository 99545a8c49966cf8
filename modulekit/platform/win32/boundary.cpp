// An export's boundary on Windows: what the module asks of the calls under
// way on the thread.
#include "platform/boundary.h"

#include "platform/win32/thread_calls.h"

namespace dovrel::platform {

bool take_host_exception() noexcept
{
    ThreadCalls &calls = thread_calls();
    const bool host = calls.host_exception;
    calls.host_exception = false;
    return host;
}

} // namespace dovrel::platform
