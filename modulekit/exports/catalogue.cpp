// GetCompo, GetValCompo, GetTypOp, RInCompo: the family's catalogue text,
// each variant's parameter descriptors, and two constant answers.
#include <string_view>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/current_text.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "text/bounded_text.h"

// Joins the family's catalogue pieces in table order into the caller's buffer; one lock spans the
// language change and the lookups that depend on it.
extern "C" DOVREL_API void DOVREL_CALL GetCompo(dovrel_char *buffer, int32_t capacity,
                                                uint16_t language, uint16_t /*unused4*/)
{
    using namespace dovrel;
    guarded([&] {
        ModuleLock lock;
        state::set_language(language);
        // The first piece is looked up before the capacity is checked: an
        // unknown language becomes English even when the call fails.
        const std::u16string_view first = current_text(kit::family.catalogue_pieces[0]);
        text::BoundedText out(buffer, capacity);
        out.append(first);
        // Piece 0 is already written, so the loop starts at piece 1; the table must hold at least
        // one piece.
        for (const uint16_t piece : kit::family.catalogue_pieces.subspan(1))
            out.append(current_text(piece));
    });
}

extern "C" DOVREL_API void DOVREL_CALL GetValCompo(dovrel_char *buffer, int32_t capacity,
                                                   int32_t variant, uint16_t language)
{
    using namespace dovrel;
    guarded([&] {
        ModuleLock lock;
        state::set_language(language);
        const auto &descriptors = kit::family.descriptors;
        // Looked up ahead of the capacity check, as in GetCompo, even when descriptor 0 belongs to
        // another variant; the descriptor table must not be empty.
        const std::u16string_view first_name = current_text(descriptors[0].name);
        text::BoundedText out(buffer, capacity);
        for (size_t i = 0; i < descriptors.size(); ++i) {
            const kit::ParameterDescriptor &d = descriptors[i];
            // For variant 2, say, entries marked every_variant and entries whose variant is 2
            // pass, in table order; the rest add nothing.
            if (!d.every_variant && d.variant != variant) continue;
            out.append(i == 0 ? first_name : current_text(d.name))
                .append(d.type_and_default)
                .append(current_text(d.unit));
        }
    });
}

extern "C" DOVREL_API uint16_t DOVREL_CALL GetTypOp(void)
{
    return dovrel::kit::family.operating_type;
}

// Ignores its four arguments and just reads a family field, so it runs without the lock or the
// guard.
extern "C" DOVREL_API int32_t DOVREL_CALL RInCompo(uint64_t, uint64_t, uint64_t, uint64_t)
{
    return dovrel::kit::family.internal_resistance_answer;
}
