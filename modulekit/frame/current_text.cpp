/*
 * Resolves text offsets through the shared language code, replacing an unknown one.
 */
#include "frame/current_text.h"

#include "frame/module_state.h"
#include "text/text_lookup.h"

namespace dovrel {

std::u16string_view current_text(uint16_t offset) noexcept
{
    // Read once, so that check and lookup agree if another thread stores a code.
    uint16_t language = state::language();
    if (!text::is_known_language(language)) {
        language = text::fallback_language;
        state::set_language(language);
    }
    return text::lookup_in(language, offset);
}

} // namespace dovrel
