// CtlValCompo: the family checks a value list in place, once both
// functions of the conversion library are found.
#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/error_report.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "step/family_hooks.h"

extern "C" DOVREL_API void DOVREL_CALL CtlValCompo(dovrel_char *list, int32_t capacity,
                                                   int32_t variant, uint16_t language)
{
    using namespace dovrel;
    guarded([&] {
        ModuleLock lock;
        const conversion::StrToStrVix normalise;
        if (!normalise) {
            report_error(ErrorText::CheckNoStrToStrVix);
            return;
        }
        const conversion::StrVixToFloat value_of;
        if (!value_of) {
            report_error(ErrorText::CheckNoStrVixToFloat);
            return;
        }
        state::set_language(language);
        if (!kit::is_set(kit::family.check_values)) return; // the list stays as it is
        kit::family.check_values(list, capacity, variant, normalise, value_of);
    });
}
