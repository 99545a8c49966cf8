/*
 * Runs a call and returns the code of a dovrel::failure it throws, or nullopt when it returns
 * normally; other exceptions pass through.
 */
#include "hostkit/failure.h"

#include "dovrel/dovrel.h"

namespace hostkit {

std::optional<uint32_t> failure_of(const std::function<void()> &call)
{
    try {
        call();
    } catch (const dovrel::failure &failure) {
        return failure.code();
    }
    return std::nullopt;
}

} // namespace hostkit
