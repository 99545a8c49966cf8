// The module's texts in the user's language: string resources numbered
// language code x 1000 + text offset. The offsets are the family's.
#pragma once

#include <cstdint>
#include <string_view>

#include "dovrel/languages.h"

namespace dovrel::text {

inline constexpr uint16_t fallback_language = DOVREL_LANGUAGE_FALLBACK;
inline constexpr size_t max_text_length = 1023;

bool is_known_language(uint16_t code) noexcept;

// The text at `offset` in `language` (the fallback language's for a code
// that is not one of DOVREL_LANGUAGES); an offset without a text gives an
// empty text. The module's current language is frame/current_text.h's.
std::u16string_view lookup_in(uint16_t language, uint16_t offset) noexcept;

} // namespace dovrel::text
