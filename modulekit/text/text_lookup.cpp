/*
 * Maps a language code and a text offset to one string resource number, substituting the fallback
 * language for unlisted codes.
 */
#include "text/text_lookup.h"

#include <algorithm>
#include <array>

#include "platform/platform.h"

namespace dovrel::text {

bool is_known_language(uint16_t code) noexcept
{
#define DOVREL_LANGUAGE_CODE(code, name, text) uint16_t{code},
    static constexpr std::array<uint16_t, DOVREL_LANGUAGE_COUNT> known{DOVREL_LANGUAGES(DOVREL_LANGUAGE_CODE)};
#undef DOVREL_LANGUAGE_CODE
    return std::find(known.begin(), known.end(), code) != known.end();
}

std::u16string_view lookup_in(uint16_t language, uint16_t offset) noexcept
{
    if (!is_known_language(language)) language = fallback_language;
    // Code 7 with offset 12 gives 7012; an offset of 1000 or more would land among the next code's
    // numbers.
    const uint32_t id = uint32_t{language} * 1000u + offset;
    // Starting at 0, substr cannot throw, even on an empty text.
    return platform::load_text(id).substr(0, max_text_length);
}

} // namespace dovrel::text
