// Every export called on data of its own, as the host kit's operations
// whose outcomes are bytes: what the thread, floating-point and normal-call
// checks run.
#pragma once

#include <vector>

#include "host_support.h"
#include "hostkit/operations.h"

namespace validate {

using hostkit::Operation;

// The operations, each run once on this thread to learn its reports. The
// module must be registered with `window` in `language` first.
std::vector<Operation> family_operations(Context &context, hostkit::ErrorWindow &window,
                                         uint16_t language);

// A few value lists that the floating-point settings might upset.
std::vector<Operation> hostile_value_operations(Context &context, uint16_t language);

} // namespace validate
