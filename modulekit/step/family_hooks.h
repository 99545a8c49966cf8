// The family's step and operating-values hooks as the kit calls them:
// the current hook where the family sets it, else the first table's
// hook it replaces, else the default. The only place that reads the
// deprecated fields.
#pragma once

#include <cstddef>

#include "family.h"

namespace dovrel::kit {

// Whether the family set a hook. Through a function, since a constant
// table makes a comparison in place one that the compiler warns is always
// true.
template <class Hook>
constexpr bool is_set(Hook *hook)
{
    return hook != nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

constexpr bool evaluates_elements(const Family &family)
{
    return family.step != nullptr || family.step_current != nullptr;
}

// Called only where evaluates_elements(family). The step and the
// destructions always inline, so that hooks that the compiler sees (a
// family table in family_table.h) inline into CalCompo.
[[gnu::always_inline]] inline StepCurrent step_of(const Family &family, const StepContext &call)
{
    if (family.step != nullptr) return family.step(call);
    return family.step_current(call.element, call.arrays, call.step_length);
}

[[gnu::always_inline]] inline size_t destructions_of(const Family &family, const StepContext &call, double current,
                              Destruction (&found)[max_destructions])
{
    if (family.destructions_at != nullptr) return family.destructions_at(call, current, found);
    if (family.destructions != nullptr) return family.destructions(call.element, call.arrays, found);
    return 0;
}

inline void operating_values_of(const Family &family, const OperatingContext &call)
{
    if (family.report_operating_values != nullptr)
        family.report_operating_values(call);
    else if (family.operating_values != nullptr)
        family.operating_values(call.element, call.record);
}

#pragma GCC diagnostic pop

} // namespace dovrel::kit
