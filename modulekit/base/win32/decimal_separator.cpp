// The decimal separator of the user's regional settings, read at each call
// so that a change in the control panel takes effect.
#include <windows.h>

#include "base/decimal_separator.h"

namespace dovrel::platform {

char16_t decimal_separator() noexcept
{
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 0 ||
        separator[0] == L'\0')
        return u'.';
    return static_cast<char16_t>(separator[0]);
}

} // namespace dovrel::platform
