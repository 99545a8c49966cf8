// CtlValCompo's rules for a resistor: the resistance (a positive number,
// rounded to the chosen E-series), the power rating (0 or more; 0 is no
// limit) and the series (one of E3 ... E192, or empty for none). A bad
// value gets the variant's default; a list without all three items is not
// written back. The defaults are the descriptors' (family.cpp).
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules.h"
#include "series/e_series.h"
#include "texts.h"
#include "values/defaults.h"
#include "values/value_list.h"

namespace resistor {
namespace {

using namespace dovrel;

enum Item : size_t { Resistance = 0, Power = 1, Series = 2, ItemCount = 3 };

// A resistance must be a normal positive double, so that V / R and the
// rounding stay finite; a power rating any finite number from 0 on.
bool acceptable_resistance(double ohms) { return std::isnormal(ohms) && ohms > 0; }
bool acceptable_power(double watts) { return std::isfinite(watts) && watts >= 0; }

} // namespace

void check_values(char16_t *list, int32_t capacity, int32_t variant,
                  const conversion::StrToStrVix &normalise,
                  const conversion::StrVixToFloat &value_of)
{
    std::vector<std::u16string> items = values::split_items(list, capacity);
    if (items.size() < ItemCount) return;
    // The descriptors' defaults; a variant that is not metal film is
    // carbon film.
    const std::vector<std::u16string_view> defaults =
        values::defaults_of(kit::family, variant == metal_film ? metal_film : carbon_film);

    {
        values::Scratch scratch;
        std::optional<double> ohms = values::check_number(
            items[Resistance], defaults[Resistance], scratch, normalise, value_of, acceptable_resistance);
        if (!ohms) ohms = value_of(items[Resistance].c_str());
        values::check_number(items[Power], defaults[Power], scratch, normalise, value_of,
                             acceptable_power);

        std::u16string &series = items[Series];
        if (!series.empty() && catalogue::find_series(series) == nullptr) series = defaults[Series];
        if (const catalogue::Series *chosen = catalogue::find_series(series))
            if (auto text = values::rounded_text(*ohms, *chosen, scratch, normalise))
                items[Resistance] = std::move(*text);
    } // the scratch buffer goes before the write-back

    values::write_items(list, capacity, items);
}

} // namespace resistor
