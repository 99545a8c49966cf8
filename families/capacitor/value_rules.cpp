// The value rules of CtlValCompo: checks a capacitor's value list, puts
// the defaults in place of bad values, rounds the capacitance to the
// chosen E-series and writes the corrected list back into the caller's
// buffer.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "platform/platform.h"
#include "rules.h"
#include "series/e_series.h"
#include "text/bounded_text.h"
#include "text/decimal_format.h"

namespace dovrel::capacitor {
namespace {

// Item positions in the value list.
constexpr size_t capacitance = 0;
constexpr size_t max_voltage = 1;
constexpr size_t series = 2;
constexpr size_t position = 3;

constexpr std::u16string_view default_capacitance = u"10µ";
constexpr std::u16string_view default_max_voltage = u"0";
constexpr std::u16string_view default_series = u"E24";
constexpr std::u16string_view default_position = u"50";
constexpr double default_capacitance_value = 1e-5;

// The texts that go to the value-conversion library pass through one
// scratch buffer of 5000 units, so an item has at most 4999 characters.
// The library may rewrite up to its maximum length of 5000 characters and
// then ends the text with a zero: one unit more is kept behind the 5000
// for that zero.
constexpr size_t scratch_units = 5000;
constexpr size_t longest_item = scratch_units - 1;

// The items of the first `capacity` characters of the list (fewer where
// its terminator comes first). Text after the last ";" is not an item.
std::vector<std::u16string> split_items(const char16_t *list, int32_t capacity)
{
    std::vector<std::u16string> items;
    if (capacity <= 0) return items;
    const auto limit = static_cast<size_t>(capacity);
    size_t length = 0;
    while (length < limit && list[length] != u'\0') ++length;
    std::u16string_view rest(list, length);
    for (size_t end = rest.find(u';'); end != rest.npos; end = rest.find(u';')) {
        items.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return items;
}

class Scratch {
public:
    Scratch() : units_(scratch_units + 1, u'\0') {}

    char16_t *data() noexcept { return units_.data(); }

    // Copies a text of at most longest_item characters, with its zero.
    void put(std::u16string_view text)
    {
        std::copy(text.begin(), text.end(), units_.begin());
        units_[text.size()] = u'\0';
    }

    // The text in the buffer up to its zero.
    std::u16string text() const
    {
        return {units_.begin(), std::find(units_.begin(), units_.end(), u'\0')};
    }

private:
    std::vector<char16_t> units_;
};

// Items 0 and 1: an engineering-notation number that the library accepts
// and whose value passes `accepted`, in the library's normalised form;
// otherwise `replacement`.
template <class Accepted>
void check_number(std::u16string &item, std::u16string_view replacement, Scratch &scratch,
                  const conversion::StrToStrVix &normalise,
                  const conversion::StrVixToFloat &value_of, Accepted accepted)
{
    if (item.size() > longest_item) {
        item = replacement;
        return;
    }
    scratch.put(item);
    if (!normalise(scratch.data())) {
        item = replacement;
        return;
    }
    item = scratch.text();
    const double value = value_of(scratch.data());
    if (std::isnan(value) || !accepted(value)) item = replacement;
}

} // namespace

void check_values(char16_t *list, int32_t capacity, int32_t variant,
                  const conversion::StrToStrVix &normalise,
                  const conversion::StrVixToFloat &value_of)
{
    std::vector<std::u16string> items = split_items(list, capacity);
    const bool variable = variant == DOVREL_VARIANT_VARIABLE;
    // A list without every item that the variant uses is not written
    // back: the caller keeps its text.
    if (items.size() < (variable ? 4u : 3u)) return;

    {
        Scratch scratch;
        check_number(items[capacitance], default_capacitance, scratch, normalise, value_of,
                     [](double v) { return v > 0; });
        check_number(items[max_voltage], default_max_voltage, scratch, normalise, value_of,
                     [](double v) { return v >= 0; });

        // Whatever goes wrong while the series is checked, the defaults
        // of the capacitance and the series are used instead.
        double v = 0;
        try {
            v = value_of(items[capacitance].c_str());
            if (v >= 1.0) items[series].clear();
            if (!items[series].empty() && catalogue::find_series(items[series]) == nullptr)
                items[series] = default_series;
        } catch (...) {
            items[capacitance] = default_capacitance;
            v = default_capacitance_value;
            items[series] = default_series;
        }

        // One farad or more has no series and is not rounded. Below
        // about 1e-307 F the rounded value would lose its digits in a
        // double; such a capacitance stays as the library wrote it.
        if (const catalogue::Series *chosen = catalogue::find_series(items[series])) {
            const auto rounded = catalogue::round_to_series(v, *chosen);
            const double value = rounded ? rounded->value() : 0.0;
            if (std::isnormal(value)) {
                scratch.put(text::format_decimal(value, platform::decimal_separator()));
                normalise(scratch.data()); // the result does not matter here
                items[capacitance] = scratch.text();
            }
        }

        if (variable) {
            try {
                const auto typed =
                    text::read_plain_decimal(items[position], platform::decimal_separator());
                if (!typed || !(*typed > 0 && *typed <= 100)) items[position] = default_position;
            } catch (...) {
                items[position] = default_position;
            }
        }
    } // the scratch buffer is released before the write-back

    text::BoundedText out(list, capacity);
    for (std::u16string &item : items) out.append(item.append(u";"));
}

} // namespace dovrel::capacitor
