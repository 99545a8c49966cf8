// Capture of the failures that end a module call abnormally.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace hostkit {

// Runs `call` and returns the failure code when it ended with a range,
// overflow or other failure of the module, or nothing when it returned
// normally. On Windows that is any structured exception, caught in a frame
// of its own, so the call must not rely on destructors of its own locals;
// elsewhere the module's dovrel::failure exception.
std::optional<uint32_t> failure_of(const std::function<void()> &call);

} // namespace hostkit
