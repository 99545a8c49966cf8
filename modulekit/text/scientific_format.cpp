#include "text/scientific_format.h"

#include <charconv>
#include <cmath>

namespace dovrel::text {

std::u16string format_scientific(double value, char16_t separator)
{
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";

    // "d.dde+XX" or "-d.dde-XXX": correctly rounded to three digits, a
    // carry already moved into the exponent.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::scientific, 2);
    const char *end = written.ptr;

    std::u16string out;
    const char *p = digits;
    for (; p < end && *p != 'e'; ++p) out += *p == '.' ? separator : static_cast<char16_t>(*p);
    out += u'e';
    ++p; // the 'e'
    if (p < end && *p == '-') out += u'-';
    ++p; // the exponent's sign, always written by to_chars
    while (end - p > 1 && *p == '0') ++p;
    for (; p < end; ++p) out += static_cast<char16_t>(*p);
    return out;
}

} // namespace dovrel::text
