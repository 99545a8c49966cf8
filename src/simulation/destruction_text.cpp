/*
 * Builds a message from looked-up texts, a component's name and a magnitude in scientific
 * notation, and appends text to a fixed buffer. destruction_text calls component_name and
 * format_scientific and returns an owned string, while append_within stands apart and cuts
 * whatever text it is given to the room left. No state is kept here between calls.
 */
#include "simulation/destruction_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "dovrel/dovrel.h"
#include "platform/platform.h"
#include "records/records.h"
#include "text/text_lookup.h"

namespace dovrel::simulation {

std::u16string format_scientific(double value, char16_t separator)
{
    // NaN and infinities have no exponent in the output of to_chars, so they must leave before the
    // loop that looks for 'e'.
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
    // For -0.005 to_chars gives "-5.00e-03": this loop copies "-5.00" and the later steps reduce
    // "-03" to "-3".
    for (; p < end && *p != 'e'; ++p) out += *p == '.' ? separator : static_cast<char16_t>(*p);
    out += u'e';
    ++p; // the 'e'
    if (p < end && *p == '-') out += u'-';
    ++p; // the exponent's sign, always written by to_chars
    while (end - p > 1 && *p == '0') ++p;
    for (; p < end; ++p) out += static_cast<char16_t>(*p);
    return out;
}

std::u16string component_name(const void *component)
{
    std::u16string name;
    for (size_t i = 0; i < DOVREL_NAME_PREFIX_UNITS; ++i) {
        const char16_t unit = records::component::name_prefix_unit(component, i);
        if (unit == u'\0') break;
        name += unit;
    }
    char digits[8];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, records::component::number(component));
    for (const char *p = digits; p < written.ptr; ++p) name += static_cast<char16_t>(*p);
    return name;
}

std::u16string destruction_text(const void *component, uint16_t phrase, double magnitude)
{
    std::u16string text(text::lookup(text::DestroyedLeadIn));
    text += component_name(component);
    text += text::lookup(phrase);
    text += format_scientific(magnitude, platform::decimal_separator());
    text += u';';
    return text;
}

void append_within(char16_t *buffer, size_t capacity, std::u16string_view text) noexcept
{
    size_t length = 0;
    while (length < capacity && buffer[length] != u'\0') ++length;
    if (length >= capacity) return;
    // With capacity 5 and "abc" in the buffer, "wxyz" is cut to two units and the zero lands at
    // index 5, the extra unit.
    const size_t taken = std::min(capacity - length, text.size());
    text.copy(buffer + length, taken);
    buffer[length + taken] = u'\0';
}

} // namespace dovrel::simulation
