/*
 * Reads the decimal separator now in force, rewrites test texts to match it, and off Windows holds
 * a French numeric locale for an object's lifetime, or keeps the current one if none is installed.
 */
#include "support/locale_switch.h"

#include <clocale>

#ifdef _WIN32
#include <windows.h>
#endif

namespace dovrel::test {

char16_t locale_separator()
{
#ifdef _WIN32
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 0 ||
        separator[0] == L'\0')
        return u'.';
    return static_cast<char16_t>(separator[0]);
#else
    return static_cast<char16_t>(static_cast<unsigned char>(std::localeconv()->decimal_point[0]));
#endif
}

std::u16string localised(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t &unit : out)
        if (unit == u'.') unit = locale_separator();
    return out;
}

CommaLocale::CommaLocale()
{
#ifndef _WIN32
    // Copied into a string, because the next setlocale call may overwrite the text that the
    // returned pointer refers to.
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    for (const char *name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
#endif
}

CommaLocale::~CommaLocale()
{
#ifndef _WIN32
    std::setlocale(LC_NUMERIC, previous_.c_str());
#endif
}

} // namespace dovrel::test
