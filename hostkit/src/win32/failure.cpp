/*
 * Runs a callable inside a structured exception frame and returns the code of the exception that
 * ended it, or nothing when it returned normally.
 */
#include "hostkit/failure.h"

extern "C" int hostkit_seh_run(void (*call)(void *), void *context, unsigned long *code);

namespace hostkit {

std::optional<uint32_t> failure_of(const std::function<void()> &call)
{
    unsigned long code = 0;
    auto trampoline = [](void *context) { (*static_cast<const std::function<void()> *>(context))(); };
    if (hostkit_seh_run(trampoline, const_cast<std::function<void()> *>(&call), &code) != 0)
        return static_cast<uint32_t>(code);
    return std::nullopt;
}

} // namespace hostkit
