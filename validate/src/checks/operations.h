// Every export called on data of its own, as a list of operations whose
// outcomes are bytes: what the thread and floating-point checks compare.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host_support.h"

namespace validate {

struct Operation {
    std::string name;
    std::function<std::string()> run; // the outcome, as bytes
    size_t reports = 0;               // reports that one run sends
};

// The operations, each run once on this thread to count its reports. The
// module must be registered with `window` in `language` first.
std::vector<Operation> family_operations(Context &context, hostkit::ErrorWindow &window,
                                         uint16_t language);

// How many reports the window has received since it was last cleared.
size_t report_count(const hostkit::ErrorWindow &window);

// A few value lists that the floating-point settings might upset.
std::vector<Operation> hostile_value_operations(Context &context, uint16_t language);

} // namespace validate
