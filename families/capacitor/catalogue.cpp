// The family's catalogue text and each variant's parameter descriptors.
#include <string_view>

#include "catalogue_text.h"
#include "dovrel/dovrel.h"
#include "frame/current_text.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "text/bounded_text.h"
#include "text/text_lookup.h"

// Answers the host's questions about the family: the catalogue text, a variant's parameter
// descriptors and two fixed numbers. Both text functions hold the module lock while they store the
// call's language in the module state and append texts to the caller's buffer through a bounded
// writer. The language must be stored first, because current_text is given only a text offset.
extern "C" DOVREL_API void DOVREL_CALL GetCompo(dovrel_char *buffer, int32_t capacity,
                                                uint16_t language, uint16_t /*unused4*/)
{
    using namespace dovrel;
    guarded([&] {
        ModuleLock lock;
        state::set_language(language);
        const std::u16string_view family = current_text(catalogue::catalogue_pieces[0]);
        text::BoundedText out(buffer, capacity);
        out.append(family);
        // Starts at 1 because the family piece is already written. PrintCompo splits this text at
        // each ";" and makes piece 0 its heading, so the order must stay.
        for (size_t i = 1; i < catalogue::catalogue_pieces.size(); ++i)
            out.append(current_text(catalogue::catalogue_pieces[i]));
    });
}

// Descriptors follow the item order that check_values expects: capacitance 0, maximum voltage 1,
// series 2.
extern "C" DOVREL_API void DOVREL_CALL GetValCompo(dovrel_char *buffer, int32_t capacity,
                                                   int32_t variant, uint16_t language)
{
    using namespace dovrel;
    guarded([&] {
        ModuleLock lock;
        state::set_language(language);
        const std::u16string_view capacitance_name = current_text(text::CapacitanceName);
        text::BoundedText out(buffer, capacity);
        // The second field of each descriptor is the type letters and the
        // default value; it is never translated.
        out.append(capacitance_name)
            .append(u"ft10µ;")
            .append(current_text(text::CapacitanceUnit))
            .append(current_text(text::MaxVoltageName))
            .append(u"ft0;")
            .append(current_text(text::MaxVoltageUnit))
            .append(current_text(text::SeriesName))
            .append(u"stE24;")
            .append(current_text(text::SeriesUnit));
        // Position comes last, as item 3; check_values wants four items for this variant and three
        // otherwise.
        if (variant == DOVREL_VARIANT_VARIABLE) {
            out.append(current_text(text::PositionName))
                .append(u"ft50;")
                .append(current_text(text::PositionUnit));
        }
    });
}

extern "C" DOVREL_API uint16_t DOVREL_CALL GetTypOp(void) { return 2; }

// The answer is 1 whatever the arguments hold.
extern "C" DOVREL_API int32_t DOVREL_CALL RInCompo(uint64_t, uint64_t, uint64_t, uint64_t)
{
    return 1;
}
