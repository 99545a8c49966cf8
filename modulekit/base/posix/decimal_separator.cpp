// The decimal separator of the C library's LC_NUMERIC category.
#include <clocale>
#include <cstring>
#include <cwchar>

#include "base/decimal_separator.h"

namespace dovrel::platform {

char16_t decimal_separator() noexcept
{
    const char *point = std::localeconv()->decimal_point;
    if (point == nullptr || *point == '\0') return u'.';
    const auto first = static_cast<unsigned char>(point[0]);
    if (first < 0x80) return static_cast<char16_t>(first);
    // A multi-byte separator (UTF-8): decode its first character.
    std::mbstate_t state{};
    wchar_t wide = 0;
    const size_t used = std::mbrtowc(&wide, point, std::strlen(point), &state);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || wide > 0xFFFF)
        return u'.';
    return static_cast<char16_t>(wide);
}

} // namespace dovrel::platform
