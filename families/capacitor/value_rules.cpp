// The value rules of CtlValCompo: checks a capacitor's value list, puts
// the defaults in place of bad values, rounds the capacitance to the
// chosen E-series and writes the corrected list back into the caller's
// buffer.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/conversion.h"
#include "dovrel/dovrel.h"
#include "family_table.h"
#include "platform/platform.h"
#include "rules.h"
#include "series/e_series.h"
#include "text/decimal_format.h"
#include "values/defaults.h"
#include "values/value_list.h"

namespace dovrel::capacitor {
namespace {

// Item positions in the value list.
constexpr size_t capacitance = 0;
constexpr size_t max_voltage = 1;
constexpr size_t series = 2;
constexpr size_t position = 3;

// The value of the capacitance's default (its descriptor's "10µ"), for
// when the list's own value cannot be read.
constexpr double default_capacitance_value = 1e-5;

} // namespace

void check_values(char16_t *list, int32_t capacity, int32_t variant,
                  const conversion::StrToStrVix &normalise,
                  const conversion::StrVixToFloat &value_of)
{
    std::vector<std::u16string> items = values::split_items(list, capacity);
    const bool variable = variant == DOVREL_VARIANT_VARIABLE;
    // A list without every item that the variant uses is not written
    // back: the caller keeps its text.
    if (items.size() < (variable ? 4u : 3u)) return;
    // The defaults are the descriptors' (GetValCompo's), in list order.
    const std::vector<std::u16string_view> defaults = values::defaults_of(kit::family, variant);
    const std::u16string_view default_capacitance = defaults[capacitance];
    const std::u16string_view default_max_voltage = defaults[max_voltage];
    const std::u16string_view default_series = defaults[series];

    {
        values::Scratch scratch;
        values::check_number(items[capacitance], default_capacitance, scratch, normalise,
                             value_of, [](double v) { return v > 0; });
        values::check_number(items[max_voltage], default_max_voltage, scratch, normalise,
                             value_of, [](double v) { return v >= 0; });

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
        if (const catalogue::Series *chosen = catalogue::find_series(items[series]))
            if (auto text = values::rounded_text(v, *chosen, scratch, normalise))
                items[capacitance] = std::move(*text);

        if (variable) {
            try {
                const auto typed =
                    text::read_plain_decimal(items[position], platform::decimal_separator());
                if (!typed || !(*typed > 0 && *typed <= 100)) items[position] = defaults[position];
            } catch (...) {
                items[position] = defaults[position];
            }
        }
    } // the scratch buffer is released before the write-back

    values::write_items(list, capacity, items);
}

} // namespace dovrel::capacitor
