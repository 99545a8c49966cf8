// TypeCompoVisual: the control that goes with a component, described by
// the family from the module's own copy of the component record.
#include <cstring>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/export_guard.h"
#include "step/family_hooks.h"

extern "C" DOVREL_API uint8_t DOVREL_CALL TypeCompoVisual(const dovrel_component *component,
                                                          dovrel_control *control,
                                                          uint64_t /*unused3*/)
{
    using namespace dovrel;
    // No lock: the call reads only its own copy of the component, the
    // conversion library handle and the current language code.
    return guarded([&]() -> uint8_t {
        dovrel_component copy;
        std::memcpy(&copy, component, sizeof copy);
        if (!kit::is_set(kit::family.describe_control)) return 0;
        return kit::family.describe_control(&copy, control);
    });
}
