/*
 * Splits a value list into items, passes single items through the conversion library, and joins
 * them again. check_number and rounded_text both overwrite the Scratch they are given, so a result
 * is copied out before the next put. Both report failure as nullopt, but only check_number then
 * changes the item.
 */
#include "values/value_list.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "text/bounded_text.h"
#include "text/decimal_format.h"

namespace dovrel::values {

std::vector<std::u16string> split_items(const char16_t *list, int32_t capacity)
{
    std::vector<std::u16string> items;
    if (capacity <= 0) return items;
    const auto limit = static_cast<size_t>(capacity);
    // The limit is tested before the unit is read, so an unterminated list is read for at most
    // `capacity` units.
    size_t length = 0;
    while (length < limit && list[length] != u'\0') ++length;
    std::u16string_view rest(list, length);
    // An empty item keeps its place: u"1k;;5;" gives u"1k", u"" and u"5".
    for (size_t end = rest.find(u';'); end != rest.npos; end = rest.find(u';')) {
        items.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return items;
}

void write_items(char16_t *list, int32_t capacity, const std::vector<std::u16string> &items)
{
    text::BoundedText out(list, capacity);
    for (const std::u16string &item : items) out.append_piece({item, u";"});
}

Scratch::Scratch() : units_(conversion::max_text_length + 1, u'\0') {}

void Scratch::put(std::u16string_view text)
{
    std::copy(text.begin(), text.end(), units_.begin());
    units_[text.size()] = u'\0';
}

std::u16string Scratch::text() const
{
    // If the buffer holds no zero, all of it is the text.
    return {units_.begin(), std::find(units_.begin(), units_.end(), u'\0')};
}

std::optional<double> check_number(std::u16string &item, std::u16string_view replacement,
                                   Scratch &scratch, const conversion::StrToStrVix &normalise,
                                   const conversion::StrVixToFloat &value_of,
                                   const std::function<bool(double)> &accepted)
{
    // put does not check the length, so it is settled here first.
    if (item.size() > Scratch::longest_item) {
        item = replacement;
        return std::nullopt;
    }
    scratch.put(item);
    if (!normalise(scratch.data())) {
        item = replacement;
        return std::nullopt;
    }
    // normalise rewrites the buffer in place, so value_of reads the normalised text.
    item = scratch.text();
    const double value = value_of(scratch.data());
    // NaN is tested first, so `accepted` is not called with one.
    if (std::isnan(value) || !accepted(value)) {
        item = replacement;
        return std::nullopt;
    }
    return value;
}

std::optional<std::u16string> rounded_text(double value, const catalogue::Series &series,
                                           Scratch &scratch, const conversion::StrToStrVix &normalise)
{
    // For example, 4.8 in E6 gives 47 with exponent -1, hence 4.7.
    const auto rounded = catalogue::round_to_series(value, series);
    // A zero, negative or non-finite value has no rounding; the 0.0 standing for it fails isnormal
    // below.
    const double preferred = rounded ? rounded->value() : 0.0;
    if (!std::isnormal(preferred)) return std::nullopt;
    scratch.put(text::format_decimal(preferred, platform::decimal_separator()));
    normalise(scratch.data()); // the library's text, whatever its answer
    return scratch.text();
}

} // namespace dovrel::values
