/*
 * Copies no text: the views returned point into the family's descriptors, which must outlive them.
 */
#include "values/defaults.h"

#include <algorithm>

namespace dovrel::values {

std::vector<std::u16string_view> defaults_of(const kit::Family &family, int32_t variant)
{
    constexpr size_t type_letters = 2;
    std::vector<std::u16string_view> defaults;
    for (const kit::ParameterDescriptor &d : family.descriptors) {
        if (!d.every_variant && d.variant != variant) continue;
        std::u16string_view text = d.type_and_default;
        // A text shorter than two units becomes an empty default, which still keeps its place in
        // the list.
        text.remove_prefix(std::min(type_letters, text.size()));
        if (!text.empty() && text.back() == u';') text.remove_suffix(1);
        defaults.push_back(text);
    }
    return defaults;
}

} // namespace dovrel::values
