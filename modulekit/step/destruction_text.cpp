/*
 * Builds the message for a destroyed component by joining language-dependent texts, the
 * component's displayed name and the formatted magnitude. The name is read unit by unit through
 * the record accessors, so the record's alignment does not matter.
 */
#include "step/destruction_text.h"

#include <charconv>

#include "dovrel/dovrel.h"
#include "frame/current_text.h"
#include "platform/platform.h"
#include "records/records.h"
#include "text/scientific_format.h"

namespace dovrel::simulation {

std::u16string component_name(const dovrel_component *component)
{
    std::u16string name;
    for (size_t i = 0; i < DOVREL_NAME_PREFIX_UNITS; ++i) {
        const char16_t unit = records::component::name_prefix_unit(component, i);
        if (unit == u'\0') break;
        name += unit;
    }
    // A uint16_t has at most five digits, so eight chars suffice. to_chars writes no terminator;
    // written.ptr marks the end.
    char digits[8];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, records::component::number(component));
    for (const char *p = digits; p < written.ptr; ++p) name += static_cast<char16_t>(*p);
    return name;
}

std::u16string destruction_text(const dovrel_component *component, uint16_t lead_in,
                                uint16_t phrase, double magnitude)
{
    std::u16string text(current_text(lead_in));
    text += component_name(component);
    text += current_text(phrase);
    text += text::format_scientific(magnitude, platform::decimal_separator());
    text += u';';
    return text;
}

} // namespace dovrel::simulation
