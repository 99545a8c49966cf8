// The pieces of a value check (CtlValCompo) that every family needs: the
// list split into its items, the scratch buffer through which items go to
// the value-conversion library, the check of a number item, the rounding
// of a value to an E-series as the library writes it, and the bounded
// write-back. A family's check_values strings them together with its own
// rules and defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion.h"
#include "series/e_series.h"

namespace dovrel::values {

// The items of the first `capacity` characters of the list (fewer where
// its terminator comes first), each without its ";". Text after the last
// ";" is not an item; a capacity below 1 reads nothing.
std::vector<std::u16string> split_items(const char16_t *list, int32_t capacity);

// Writes the items back, each followed by ";": the first cut to
// capacity - 1 characters, the whole to capacity characters, then a zero
// (the buffer holds capacity + 1 units). A capacity below 1 is a range
// failure.
void write_items(char16_t *list, int32_t capacity, const std::vector<std::u16string> &items);

// The buffer of 5000 units and one more for the library's zero, through
// which every text goes to the library. An item longer than
// longest_item does not fit it.
class Scratch {
public:
    static constexpr size_t longest_item = conversion::max_text_length - 1;

    Scratch();
    char16_t *data() noexcept { return units_.data(); }
    // Copies a text of at most longest_item characters, with its zero.
    void put(std::u16string_view text);
    // The text in the buffer up to its zero.
    std::u16string text() const;

private:
    std::vector<char16_t> units_;
};

// A number item: when the library accepts it and its value passes
// `accepted`, the item becomes the library's normalised text and the
// value is returned; otherwise the item becomes `replacement` and nothing
// is returned. A NaN is never accepted; an item too long for the scratch
// buffer is replaced.
std::optional<double> check_number(std::u16string &item, std::u16string_view replacement,
                                   Scratch &scratch, const conversion::StrToStrVix &normalise,
                                   const conversion::StrVixToFloat &value_of,
                                   const std::function<bool(double)> &accepted);

// `value` rounded to the series, written in the locale's plain decimal
// notation and normalised by the library: the library's text. Nothing
// when the rounded value is not a normal double (a value so far out of
// range that its series value under- or overflows): the item then stays.
std::optional<std::u16string> rounded_text(double value, const catalogue::Series &series,
                                           Scratch &scratch, const conversion::StrToStrVix &normalise);

} // namespace dovrel::values
