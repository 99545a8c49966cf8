// The module's texts in the current language of the module state.
#pragma once

#include <cstdint>
#include <string_view>

namespace dovrel {

// The text at `offset` in the current language. A language code that is
// not one of DOVREL_LANGUAGES is replaced by the fallback for good; an
// offset without a text gives an empty text.
std::u16string_view current_text(uint16_t offset) noexcept;

} // namespace dovrel
