// An export's boundary outside Windows: every exception that can leave a
// body is a C++ exception, so destructors do the cleanup; the boundary
// only tells the host's exceptions from the module's, and hands a failure
// to the host's failure handler when there is one.
#include "platform/boundary.h"

#include <mutex>

#include "platform/platform.h"

namespace dovrel::platform {

constinit thread_local ThreadCalls thread_calls [[gnu::tls_model("initial-exec")]] = {};

bool take_host_exception() noexcept
{
    const bool host = thread_calls.host_exception;
    thread_calls.host_exception = false;
    return host;
}

namespace {

struct FailureHandler {
    std::mutex mutex;
    dovrel_failure_handler handler = nullptr;
    void *context = nullptr;
};

FailureHandler &failure_handler()
{
    static FailureHandler installed;
    return installed;
}

} // namespace

void raise_failure(uint32_t code)
{
    FailureHandler &installed = failure_handler();
    dovrel_failure_handler handler = nullptr;
    void *context = nullptr;
    {
        const std::lock_guard guard(installed.mutex);
        handler = installed.handler;
        context = installed.context;
    }
    // Nothing of this call is left to clean up: the handler may longjmp,
    // up to the frame of a call that is waiting for the host's callback
    // (dovrel_host_callback_frame). Beyond it the exception carries the
    // failure to that call.
    if (handler != nullptr) handler(code, context);
    throw dovrel::failure(code);
}

} // namespace dovrel::platform

extern "C" DOVREL_API dovrel_failure_handler dovrel_set_failure_handler(
    dovrel_failure_handler handler, void *context)
{
    auto &installed = dovrel::platform::failure_handler();
    const std::lock_guard guard(installed.mutex);
    const dovrel_failure_handler previous = installed.handler;
    installed.handler = handler;
    installed.context = handler != nullptr ? context : nullptr;
    return previous;
}

extern "C" DOVREL_API const void *dovrel_host_callback_frame(void)
{
    return dovrel::platform::thread_calls.host_callback;
}
